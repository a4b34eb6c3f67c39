// A match recorded in the page is kept in IndexedDB: after a reload it is
// still there, plays to its end with every checksum agreeing, and ends on the
// frame count and state checksum the recorder wrote and the runner computes;
// the same file picked with the page's file picker plays the same way.
//   node replay_store.test.js SITE_DIR TORVANE_HEADLESS GAME_DIR
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { openPage, pollPage, runSteps } = require('./browser');
const { playScript } = require('./scripts');

const [siteDir, headless, gameDir] = process.argv.slice(2);
const kFrames = 6500;  // the first one-player match of this script ends before

async function keptAcrossReload(context, site) {
  site.put('match.txt', playScript(1, kFrames, 7));
  let page = await openPage(context, site.base + `?script=/extra/match.txt&frames=${kFrames}&record=1`);
  const ended = await pollPage(page, () => window.Module && Module.outcome, (v) => v, 'the recorded run ending', 300000);
  assert.strictEqual(ended.status, 0);
  await pollPage(page, () => Module.syncsDone(), (n) => n > 0, 'user_data saved');
  const saved = await page.evaluate(() => Module.stateLines.flatMap((l) => JSON.parse(l).traces)
    .filter((t) => t.startsWith('replay saved')));
  assert.ok(saved.length >= 1, 'the recorder said it saved a replay');
  const [, file, frames, checksum] = saved[0].match(/^replay saved: user_data\/replays\/(\S+) \((\d+) frames, state checksum ([0-9a-f]+)\)/);

  page = await openPage(context, site.base);  // a reload: only IndexedDB remembers
  await page.reload();
  const names = await pollPage(page, () => (window.Module && Module.started ? FS.readdir('/user_data/replays') : []),
                               (n) => n.includes(file), 'the replay in user_data/replays after a reload', 60000);
  const bytes = await page.evaluate((f) => btoa(String.fromCharCode(...FS.readFile('/user_data/replays/' + f))), file);
  fs.writeFileSync(path.join(work, file), Buffer.from(bytes, 'base64'));

  await page.goto(site.base + '?replay=' + encodeURIComponent('replays/' + file));
  const played = await pollPage(page, () => window.Module && Module.outcome, (v) => v, 'the replay played to its end', 300000);
  assert.strictEqual(played.status, 0, 'the replay played without a divergence\n' + page.log.join('\n'));
  const hex = (played.replay.checksum >>> 0).toString(16).padStart(8, '0');
  assert.deepStrictEqual([played.replay.frames, hex], [Number(frames), checksum]);
  const runner = execFileSync(headless, ['--replay', path.join(work, file)], { cwd: gameDir }).toString();
  assert.ok(runner.includes(`${frames} frames, state checksum ${checksum}`), 'the runner: ' + runner);
  console.log(`replay ${file} (one of ${names.length}) survived a reload and played ${played.replay.frames} ` +
              `frames to state checksum ${hex}, as recorded and as the runner plays it`);

  // The same file picked with the page's file picker plays the same way.
  await page.goto(site.base);
  await pollPage(page, () => window.Module && Module.started, (v) => v, 'the page starting again');
  await Promise.all([
    page.waitForURL(/replay=dropped\.replay/, { timeout: 60000 }),
    page.setInputFiles('#pick', path.join(work, file)),
  ]);
  const picked = await pollPage(page, () => window.Module && Module.outcome, (v) => v, 'the picked replay played', 300000);
  assert.strictEqual(picked.status, 0);
  assert.deepStrictEqual([picked.replay.frames, (picked.replay.checksum >>> 0).toString(16).padStart(8, '0')],
                         [Number(frames), checksum]);
  console.log(`the same file picked with the file picker played to the same end`);
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'torvane-web-replay-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));
runSteps(siteDir, [['kept across a reload', keptAcrossReload]]);
