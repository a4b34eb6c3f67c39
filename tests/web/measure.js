// Figures for docs/performance.md, not a test: the wasm frame's time against
// the native runner's on the same frames, the page's processor share on the
// idle title and in a match, and the site's size.
//   node measure.js SITE_DIR TORVANE_HEADLESS GAME_DIR [FRAMES]
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { serve, launch, openPage, pollPage } = require('./browser');
const { playScript } = require('./scripts');

const [siteDir, headless, gameDir, framesArg] = process.argv.slice(2);
const kFrames = Number(framesArg || 21000);
const kRepeats = 3;
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// Native: the runner's whole run less a run of one frame (start-up), per
// frame, in real time and in processor time (bash's time: user + system).
function nativeFrameMs(scriptFile) {
  const time = (frames) => {
    const begin = process.hrtime.bigint();
    const out = execFileSync('bash', ['-c', 'TIMEFORMAT="%U %S"; { time "$0" "$@" >/dev/null; } 2>&1',
                                      headless, '--script', scriptFile, '--frames', String(frames)],
                             { cwd: gameDir }).toString().trim().split('\n').pop().split(' ');
    return { real: Number(process.hrtime.bigint() - begin) / 1e6, cpu: (Number(out[0]) + Number(out[1])) * 1000 };
  };
  const real = [];
  const cpu = [];
  for (let i = 0; i < kRepeats; ++i) {
    const all = time(kFrames);
    const one = time(1);
    real.push((all.real - one.real) / (kFrames - 1));
    cpu.push((all.cpu - one.cpu) / (kFrames - 1));
  }
  return { real: median(real), cpu: median(cpu) };
}

// The page: real time inside the shell's turns, per frame, and the processor
// time of the renderer's main thread from the page's start to the run's end.
async function webFrameMs(context, profile, site, name) {
  const real = [];
  const cpu = [];
  for (let i = 0; i < kRepeats; ++i) {
    const page = await openPage(context, 'about:blank');
    const before = rendererMainCpuSeconds(profile);
    await page.goto(site.base + `?script=/extra/${name}&frames=${kFrames}&state-lines=0`);
    await pollPage(page, () => window.Module && Module.outcome, (v) => v, 'the timed run', 600000);
    cpu.push((rendererMainCpuSeconds(profile) - before) * 1000 / kFrames);
    real.push(await page.evaluate(() => Module._web_step_ms() / Module._web_steps()));
    await page.close();
  }
  return { real: median(real), cpu: median(cpu) };
}

// The processes of this profile's Chromium: the one started with the profile
// and everything descending from it (zygote, renderers, GPU, utilities).
function chromiumProcesses(profile) {
  const parent = new Map();
  const roots = [];
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      parent.set(pid, fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
      if (fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(profile)) roots.push(pid);
    } catch (e) { /* gone meanwhile */ }
  }
  const ours = (pid) => {
    for (let p = pid, hops = 0; p && p !== '0' && hops < 20; p = parent.get(p), ++hops) {
      if (roots.includes(p)) return true;
    }
    return false;
  };
  return [...parent.keys()].filter(ours);
}

// utime + stime of a /proc stat line, in seconds.
function statSeconds(file) {
  const fields = fs.readFileSync(file, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / 100;
}

// Processor time of every Chromium process of this profile, in seconds.
function chromiumCpuSeconds(profile) {
  let seconds = 0;
  for (const pid of chromiumProcesses(profile)) {
    try { seconds += statSeconds(`/proc/${pid}/stat`); } catch (e) { /* gone meanwhile */ }
  }
  return seconds;
}

// Processor time of the renderers' main threads (the thread whose id is the
// process's), where the page's wasm runs.
function rendererMainCpuSeconds(profile) {
  let seconds = 0;
  for (const pid of chromiumProcesses(profile)) {
    try {
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) continue;
      seconds += statSeconds(`/proc/${pid}/task/${pid}/stat`);
    } catch (e) { /* gone meanwhile */ }
  }
  return seconds;
}

async function cpuShare(profile, seconds) {
  const before = chromiumCpuSeconds(profile);
  const begin = Date.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  return (chromiumCpuSeconds(profile) - before) / ((Date.now() - begin) / 1000);
}

async function pageCpu(site) {
  const { context, close, profile } = await launch();
  const page = await openPage(context, site.base);
  await pollPage(page, () => window.Module && Module.started && Module._web_steps(), (n) => n > 300, 'the title');
  const title = await cpuShare(profile, 10);
  await page.keyboard.press('KeyZ');
  await pollPage(page, () => Module.stateNow().match.state, (s) => s === 3, 'a match in play');
  const match = await cpuShare(profile, 10);
  const steps = await page.evaluate(() => Module._web_steps());
  await close();
  return { title, match, steps };
}

function siteSize() {
  const rows = [];
  for (const name of fs.readdirSync(siteDir).sort()) {
    const bytes = fs.readFileSync(path.join(siteDir, name));
    rows.push({ name, bytes: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length });
  }
  return rows;
}

(async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'torvane-measure-'));
  const script = playScript(1, kFrames, 7);
  const scriptFile = path.join(work, 'play.txt');
  fs.writeFileSync(scriptFile, script);
  const site = await serve(path.resolve(siteDir));
  site.put('play.txt', script);
  const native = nativeFrameMs(scriptFile);
  const { context, close, profile } = await launch();
  const wasm = await webFrameMs(context, profile, site, 'play.txt');
  await close();
  console.log(`frame time over ${kFrames} frames (median of ${kRepeats}): ` +
              `real time: native ${native.real.toFixed(4)} ms, wasm ${wasm.real.toFixed(4)} ms, ` +
              `ratio ${(wasm.real / native.real).toFixed(2)}; processor time: native ${native.cpu.toFixed(4)} ms, ` +
              `page's main thread ${wasm.cpu.toFixed(4)} ms, ratio ${(wasm.cpu / native.cpu).toFixed(2)}`);
  console.log(`load average: ${os.loadavg().map((v) => v.toFixed(1)).join(', ')}`);
  const cpu = await pageCpu(site);
  console.log(`page processor share of one core: title ${(cpu.title * 100).toFixed(1)}%, ` +
              `match ${(cpu.match * 100).toFixed(1)}%`);
  let total = 0;
  let totalGzip = 0;
  for (const r of siteSize()) {
    total += r.bytes;
    totalGzip += r.gzip;
    console.log(`site: ${r.name} ${r.bytes} bytes (${r.gzip} gzipped)`);
  }
  console.log(`site: total ${total} bytes (${totalGzip} gzipped)`);
  site.close();
  fs.rmSync(work, { recursive: true, force: true });
})();
