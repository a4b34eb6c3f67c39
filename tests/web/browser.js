// What every browser test shares: a static server on 127.0.0.1 for the site
// and the test's own files, Debian's Chromium driven by playwright-core, and
// polling with a deadline instead of fixed waits.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const os = require('os');
const { chromium } = require('playwright-core');

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.txt': 'text/plain',
};

// Serves `root` and, under /extra/, files a test adds with serve.put(name, text).
function serve(root) {
  const extra = new Map();
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const name = decodeURIComponent(url.pathname);
    if (name.startsWith('/extra/') && extra.has(name.slice(7))) {
      res.writeHead(200, { 'Content-Type': 'text/plain' });
      res.end(extra.get(name.slice(7)));
      return;
    }
    const file = path.join(root, path.normalize(name === '/' ? '/index.html' : name));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const base = `http://127.0.0.1:${server.address().port}/`;
      resolve({ base, put: (name, text) => extra.set(name, text), close: () => server.close() });
    });
  });
}

const kChromium = process.env.TORVANE_CHROMIUM || '/usr/bin/chromium';

// A fresh profile each time, so no earlier run's IndexedDB leaks in.
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'torvane-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: kChromium,
    headless: true,
    viewport: { width: 1000, height: 780 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--autoplay-policy=user-gesture-required'],
  });
  const close = async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { context, close, profile };
}

// Opens a page and gathers what it logs, to say when something fails.
async function openPage(context, url) {
  const page = context.pages()[0] || await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  page.log = log;
  await page.goto(url);
  return page;
}

// Polls `probe` (run in the page) until `accept` takes its value; throws with
// the last value seen when the deadline passes.
async function pollPage(page, probe, accept, what, deadlineMs = 120000, arg = undefined) {
  const end = Date.now() + deadlineMs;
  let last;
  for (;;) {
    last = await page.evaluate(probe, arg);
    if (accept(last)) return last;
    if (Date.now() > end) {
      throw new Error(`${what}: not seen within ${deadlineMs / 1000} s; last seen ` +
                      JSON.stringify(last).slice(0, 400) + '\npage log:\n' + page.log.slice(-20).join('\n'));
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Runs named steps, each given the browser's context and the site, one after
// another; prints "N passed, M failed" and exits with the verdict.
async function runSteps(siteDir, steps) {
  const site = await serve(path.resolve(siteDir));
  const browser = await launch();
  let failed = 0;
  for (const [name, step] of steps) {
    try {
      await step(browser.context, site);
    } catch (e) {
      ++failed;
      console.error(`${name}: ${e.message}`);
    }
  }
  await browser.close();
  site.close();
  console.log(`${steps.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

module.exports = { serve, launch, openPage, pollPage, runSteps };
