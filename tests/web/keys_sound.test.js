// The live page answers the keyboard: taps (down and up between two frames)
// and holds move the title's cursor, choose a match, take balls and shoot;
// the first key starts the sound, whose context runs and is fed by the mixer.
// A gamepad in the standard layout (the browser's Gamepad API, stood in for
// by the test) moves the cursor with its D-pad and chooses with button A.
// The options screen's PICTURE row shows the whole picture on the canvas, and
// its DISPLAY row takes the page to full screen on the player's next key.
//   node keys_sound.test.js SITE_DIR
'use strict';
const assert = require('assert');
const path = require('path');
const { openPage, pollPage, runSteps } = require('./browser');

const siteDir = process.argv[2];
const state = () => Module.stateNow();

async function titleCursor(page) {
  // The title takes keys once its menu is up and still.
  await pollPage(page, () => (window.Module && Module.started ? Module._web_steps() : 0), (n) => n > 150, 'the title running');
  await page.keyboard.press('ArrowDown');
  const down = await pollPage(page, state, (s) => s.title.row === 1, 'a tap of Down moving the cursor');
  await page.keyboard.down('ArrowUp');
  const up = await pollPage(page, state, (s) => s.title.row === 0, 'a held Up moving the cursor back');
  await page.keyboard.up('ArrowUp');
  console.log(`title: the cursor went to row ${down.title.row} at y ${down.title.y} and back to row ${up.title.row}`);
}

// Taps Z whenever a ball of the stack's colour is in reach, until three are
// stacked, then taps X.
async function takeAndShoot(page) {
  await page.keyboard.press('KeyZ');
  await pollPage(page, state, (s) => s.mode === 1, 'a tap of Z starting a match against the CPU');
  const deadline = Date.now() + 240000;
  let s;
  let taps = 0;
  for (;;) {
    s = await page.evaluate(state);
    const me = s.players[0];
    if (me.fired) break;
    if (Date.now() > deadline) assert.fail(`no shot within 240 s after ${taps} taps; last state ${JSON.stringify(s).slice(0, 500)}`);
    const playing = s.mode === 1 && s.match.state === 3;
    if (s.mode === 0 && s.title.phase === 0) {
      // The CPU won the match: the next one starts from the title.
      await page.keyboard.press('KeyZ');
      await pollPage(page, state, (t) => t.mode !== 0 || t.title.phase !== 0, 'the title taking Z');
    } else if (!playing || me.anim[0] === 1) {
      // between rounds, or a take still running
    } else if (me.count >= 3) {
      await page.keyboard.press('KeyX');
      taps++;
    } else if (me.reachBall >= 0) {
      const ball = s.ring[me.reachBall];
      if (me.count === 0 || ball[0] === me.colour) {
        await page.keyboard.press('KeyZ');
        taps++;
        await pollPage(page, state, (t) => t.players[0].anim[0] === 1 || t.match.state !== 3,
                       'the take starting');
      }
    }
    await new Promise((r) => setTimeout(r, 5));
  }
  console.log(`match: ${s.players[0].count} balls taken and a shot fired after ${taps} taps`);
}

async function sound(page) {
  const status = await pollPage(page, () => Module.audio.status(),
                                (a) => a.state === 'running' && a.mixedFrames > 0 && a.nonZeroSamples > 0,
                                'the audio context running on mixed sound');
  console.log(`sound: ${status.kind} at ${status.sampleRate} Hz, ${status.mixedFrames} frames mixed, ` +
              `${status.nonZeroSamples} samples not silent`);
}

// A pad the page finds through navigator.getGamepads; the test presses its
// buttons by setting window.testPad.pressed[n].
function fakeGamepad() {
  const pressed = new Array(17).fill(false);
  window.testPad = { pressed };
  const pad = () => ({
    id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: performance.now(),
    axes: [0, 0, 0, 0],
    buttons: pressed.map((p) => ({ pressed: p, touched: p, value: p ? 1 : 0 })),
  });
  navigator.getGamepads = () => [pad()];
}

async function gamepad(context, site) {
  await context.addInitScript(fakeGamepad);
  const page = await openPage(context, site.base);
  try {
    await pollPage(page, () => (window.Module && Module.started ? Module._web_steps() : 0), (n) => n > 150, 'the title running');
    const hold = async (button, until, what) => {
      await page.evaluate((b) => { window.testPad.pressed[b] = true; }, button);
      const s = await pollPage(page, state, until, what);
      await page.evaluate((b) => { window.testPad.pressed[b] = false; }, button);
      return s;
    };
    await hold(13, (s) => s.title.row === 1, 'the D-pad moving the cursor down');
    const chosen = await hold(0, (s) => s.mode === 2, 'button A choosing two players');
    console.log(`gamepad: the D-pad moved the cursor to row 1 and A started mode ${chosen.mode}`);
  } finally {
    await page.close();
  }
}

// Taps `key` and lets a few frames run, so that the next tap is a new press.
async function tap(page, key) {
  const before = await page.evaluate(() => Module._web_steps());
  await page.keyboard.press(key);
  await pollPage(page, () => Module._web_steps(), (n) => n >= before + 3, `frames after ${key}`);
}

async function display(context, site) {
  const page = await openPage(context, site.base);
  try {
    await pollPage(page, () => (window.Module && Module.started ? Module._web_steps() : 0), (n) => n > 150, 'the title running');
    const canvasWidth = () => document.getElementById('canvas').width;
    const field = await page.evaluate(canvasWidth);
    for (const key of ['F2', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowRight']) {
      await tap(page, key);
    }
    const whole = await pollPage(page, canvasWidth, (w) => w === 320, 'PICTURE showing the whole picture');
    await tap(page, 'ArrowUp');
    await tap(page, 'ArrowRight');
    // A page enters full screen only from within a player's key: the next one.
    await tap(page, 'Shift');
    await pollPage(page, () => document.fullscreenElement && document.fullscreenElement.id,
                   (id) => id === 'stage', 'DISPLAY taking the page to full screen');
    console.log(`display: the canvas went from ${field} to ${whole} pixels wide, and the page to full screen`);
  } finally {
    await page.close();
  }
}

let page;
runSteps(siteDir, [
  ['title cursor', async (context, site) => {
    page = await openPage(context, site.base);
    await titleCursor(page);
  }],
  ['take and shoot', () => takeAndShoot(page)],
  ['sound', async () => {
    await sound(page);
    await page.close();
  }],
  ['gamepad', gamepad],
  ['display', display],
]);
