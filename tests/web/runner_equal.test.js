// The page runs runner scripts with the runner's virtual clock and must write
// the state lines torvane-headless writes for the same script, line for line,
// over more than 20,000 frames of each mode, and show the same pictures at
// chosen frames.
//   node runner_equal.test.js SITE_DIR TORVANE_HEADLESS GAME_DIR
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { openPage, pollPage, runSteps } = require('./browser');
const { playScript, runHeadless, readBmp } = require('./scripts');

const [siteDir, headless, gameDir] = process.argv.slice(2);
const kFrames = Number(process.env.TORVANE_WEB_FRAMES || 21000);
const kDumpFrames = [0, 60, 200, 1000, 2500, 5000, 9000, 14000, 20000].filter((f) => f < kFrames);

const cases = [
  { name: 'one-player', mode: 1, seed: 7, args: [] },
  { name: 'two-players', mode: 2, seed: 12345, args: ['--joysticks', '1'] },
];

async function pageLines(page, from, count) {
  return page.evaluate(([a, n]) => Module.stateLines.slice(a, a + n), [from, count]);
}

async function comparePictures(page, name, dumps) {
  for (const frame of kDumpFrames) {
    const bmp = readBmp(path.join(dumps, `frame-${String(frame).padStart(6, '0')}.bmp`));
    const kept = await page.evaluate((f) => {
      const p = Module.keptPictures[f];
      if (!p) return null;
      let s = '';
      for (let i = 0; i < p.data.length; i += 0x8000) s += String.fromCharCode(...p.data.subarray(i, i + 0x8000));
      return { width: p.width, height: p.height, data: btoa(s) };
    }, frame);
    assert.ok(kept, `${name}: the page kept no picture of frame ${frame}`);
    assert.deepStrictEqual([kept.width, kept.height], [bmp.width, bmp.height], `${name}: frame ${frame} size`);
    const canvas = Buffer.from(kept.data, 'base64');
    let differ = 0;
    for (let i = 0; i < canvas.length; ++i) if (canvas[i] !== bmp.rgba[i]) ++differ;
    assert.strictEqual(differ, 0, `${name}: frame ${frame}: ${differ} bytes of the canvas differ from the runner's dump`);
  }
  console.log(`${name}: the canvas equals the runner's dump at frames ${kDumpFrames.join(', ')}`);
}

async function runCase(context, site, work, c) {
  const script = playScript(c.mode, kFrames, c.seed);
  const args = ['--frames', String(kFrames), '--dump-frames', kDumpFrames.join(','), ...c.args];
  const native = runHeadless(headless, gameDir, work, c.name, script, args);
  assert.strictEqual(native.lines.length, kFrames, `${c.name}: the runner wrote ${native.lines.length} lines`);
  site.put(c.name + '.txt', script);
  const query = new URLSearchParams({ script: `/extra/${c.name}.txt`, frames: kFrames,
                                      'dump-frames': kDumpFrames.join(',') });
  if (c.args.length) query.set('joysticks', c.args[1]);
  const page = await openPage(context, site.base + '?' + query);
  const started = Date.now();
  const outcome = await pollPage(page, () => window.Module && Module.outcome, (v) => v, `${c.name}: the run's end`, 600000);
  const seconds = (Date.now() - started) / 1000;
  assert.strictEqual(outcome.status, 0, `${c.name}: the page's run ended with status ${outcome.status}\n${page.log.join('\n')}`);
  const total = await page.evaluate(() => Module.stateLines.length);
  assert.strictEqual(total, kFrames, `${c.name}: the page wrote ${total} state lines`);
  for (let from = 0; from < kFrames; from += 2000) {
    const lines = await pageLines(page, from, 2000);
    for (let i = 0; i < lines.length; ++i) {
      const want = native.lines[from + i];
      if (lines[i] !== want) {
        let at = 0;
        while (lines[i][at] === want[at]) ++at;
        const from0 = Math.max(0, at - 200);
        assert.fail(`${c.name}: state line ${from + i} differs from character ${at}\n` +
                    ` page:   …${lines[i].slice(from0, at + 300)}\n runner: …${want.slice(from0, at + 300)}`);
      }
    }
  }
  const modes = new Set(native.lines.map((l) => JSON.parse(l).mode));
  console.log(`${c.name}: ${kFrames} state lines equal the runner's (modes ${[...modes].join(', ')}; ${seconds.toFixed(1)} s in the page)`);
  await comparePictures(page, c.name, native.dumps);
  await page.close();
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'torvane-web-equal-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));
runSteps(siteDir, cases.map((c) => [c.name, (context, site) => runCase(context, site, work, c)]));
