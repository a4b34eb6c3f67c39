// Runner scripts for the browser tests, in the runner's own format, and the
// runner itself: torvane-headless run on the same script for comparison.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

// A small repeatable generator, so a failing run can be run again as it was.
function dice(seed) {
  let s = seed >>> 0;
  return (n) => {
    s = (Math.imul(s, 1103515245) + 12345) >>> 0;
    return (s >>> 16) % n;
  };
}

// Held tokens per frame, each run of presses ended by a frame holding nothing.
function scriptText(presses) {
  const frames = [...presses.keys()].sort((a, b) => a - b);
  let text = '';
  let released = -1;
  for (const f of frames) {
    if (released >= 0 && released < f) text += released + '\n';
    text += f + ' ' + presses.get(f).join(' ') + '\n';
    released = f + 1;
  }
  if (released >= 0) text += released + '\n';
  return text;
}

// A whole stretch of play in one mode: the title's choice at frame 45, then
// presses at random moments; a match that ends goes back to the title, where
// the same presses start the next one. Two players: the second on joystick 0.
function playScript(mode, frames, seed) {
  const next = dice(seed);
  const presses = new Map();
  const press = (f, t) => presses.set(f, (presses.get(f) || []).concat(t));
  if (mode === 2) {
    press(45, 'DOWN');
    press(47, 'Z');
  } else {
    press(45, 'Z');
  }
  const first = ['Z', 'X', 'LEFT', 'RIGHT', 'UP', 'DOWN'];
  const second = ['J0B1', 'J0B2', 'J0X=0', 'J0X=65535'];
  for (let f = 120; f < frames; f += 2 + next(40)) {
    if (next(2)) press(f, first[next(first.length)]);
    if (mode === 2 && next(2)) press(f, second[next(second.length)]);
  }
  return scriptText(presses);
}

// Runs torvane-headless on a script; returns its state lines and the folder
// of its picture dumps.
function runHeadless(headless, gameDir, work, name, script, args) {
  const scriptFile = path.join(work, name + '.txt');
  const stateFile = path.join(work, name + '.jsonl');
  const dumps = path.join(work, name + '-dumps');
  fs.writeFileSync(scriptFile, script);
  fs.mkdirSync(dumps, { recursive: true });
  execFileSync(headless, ['--script', scriptFile, '--state', stateFile, '--dump', dumps, ...args],
               { cwd: gameDir, stdio: ['ignore', 'ignore', 'inherit'] });
  const text = fs.readFileSync(stateFile, 'utf8');
  return { lines: text.split(/(?<=\n)/), dumps };
}

// An 8-bit indexed BMP as the runner writes it, as RGBA rows top first.
function readBmp(file) {
  const b = fs.readFileSync(file);
  if (b.toString('latin1', 0, 2) !== 'BM' || b.readUInt16LE(28) !== 8) throw new Error(file + ': not an 8-bit BMP');
  const offset = b.readUInt32LE(10);
  const width = b.readInt32LE(18);
  const height = b.readInt32LE(22);
  const stride = (width + 3) & ~3;
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    const row = offset + (height - 1 - y) * stride;
    for (let x = 0; x < width; ++x) {
      const p = 54 + b[row + x] * 4;
      const o = (y * width + x) * 4;
      rgba[o] = b[p + 2];
      rgba[o + 1] = b[p + 1];
      rgba[o + 2] = b[p];
      rgba[o + 3] = 255;
    }
  }
  return { width, height, rgba };
}

module.exports = { dice, scriptText, playScript, runHeadless, readBmp };
