// The page around the game: the canvas at whole scales, the sound, the
// user_data/ folder kept in IndexedDB, replays to download or play, and the
// runner-equal mode (?script=URL&frames=N&joysticks=N&dump-frames=LIST&state-lines=0|1).
'use strict';

const params = new URLSearchParams(location.search);
const canvas = document.getElementById('canvas');
const context2d = canvas.getContext('2d', { alpha: false });
const statusLine = document.getElementById('status');
const logBox = document.getElementById('log');
// The game's pixels the canvas shows: the part where the game draws, or the
// whole picture in the runner-equal mode; the 640 x 480 display doubles them.
let shownWidth = 240;
let shownHeight = 160;
const kFrameMs = 11;

function say(text) { statusLine.textContent = text; }

function logLine(text) {
  console.log(text);
  logBox.hidden = false;
  logBox.textContent += text + '\n';
}

// The largest whole multiple of the game's pixels that fits; the 640 x 480
// picture is a double of them, so both display settings fill the same box.
function fitCanvas() {
  const stage = document.getElementById('stage');
  const scale = Math.max(1, Math.floor(Math.min(stage.clientWidth / shownWidth,
                                                stage.clientHeight / shownHeight)));
  canvas.style.width = shownWidth * scale + 'px';
  canvas.style.height = shownHeight * scale + 'px';
}
window.addEventListener('resize', fitCanvas);
fitCanvas();

let imageData = null;
function putPicture(rgba, width, height) {
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    const doubled = width >= 480;  // no shown part of the game's own pixels is that wide
    shownWidth = doubled ? width / 2 : width;
    shownHeight = doubled ? height / 2 : height;
    fitCanvas();
  }
  if (!imageData || imageData.width !== width || imageData.height !== height) {
    imageData = context2d.createImageData(width, height);
  }
  imageData.data.set(rgba);
  context2d.putImageData(imageData, 0, 0);
}

// ---- sound: the mixer into WebAudio, from the first key or click ----------

const audio = {
  context: null,
  kind: 'none',        // 'worklet' or 'script-processor' once running
  node: null,
  queue: null,         // the page's own queue under a ScriptProcessor
  rate: 0,             // the mixer's rate
  sentFrames: 0,       // output frames handed to the graph since startTime
  startTime: 0,
  mixedFrames: 0,
  nonZeroSamples: 0,
  kLead: 0.08,         // seconds queued ahead of what is playing

  start() {
    if (this.context) { this.resume(); return; }
    const rate = Module.started ? Module._web_audio_rate() : 0;
    if (!rate) return;
    this.rate = rate;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try { this.context = new Context({ sampleRate: rate, latencyHint: 'interactive' }); }
    catch (e) { this.context = new Context({ latencyHint: 'interactive' }); }
    const ctx = this.context;
    const begin = () => { this.startTime = ctx.currentTime; this.sentFrames = 0; };
    if (ctx.audioWorklet && window.AudioWorkletNode) {
      ctx.audioWorklet.addModule('torvane-audio-queue.js').then(() => {
        this.node = new AudioWorkletNode(ctx, 'torvane-output', { outputChannelCount: [2] });
        this.node.connect(ctx.destination);
        this.kind = 'worklet';
        begin();
      }).catch((e) => logLine('sound: ' + e));
    } else {
      this.queue = new TorvaneSampleQueue();
      this.node = ctx.createScriptProcessor(1024, 0, 2);
      this.node.onaudioprocess = (e) =>
        this.queue.take(e.outputBuffer.getChannelData(0), e.outputBuffer.getChannelData(1));
      this.node.connect(ctx.destination);
      this.kind = 'script-processor';
      begin();
    }
    this.resume();
  },

  resume() { if (this.context && this.context.state !== 'running') this.context.resume(); },
  suspend() { if (this.context && this.context.state === 'running') this.context.suspend(); },
  running() { return this.node && this.context.state === 'running'; },

  // Mixer frames as two float channels at the graph's rate.
  mix(frames) {
    const ptr = Module._web_audio_mix(frames);
    if (!ptr) return null;
    const channels = Module._web_audio_channels();
    const samples = HEAP16.subarray(ptr >> 1, (ptr >> 1) + frames * channels);
    const outRate = this.context ? this.context.sampleRate : this.rate;
    const outFrames = Math.round(frames * outRate / this.rate);
    const left = new Float32Array(outFrames);
    const right = new Float32Array(outFrames);
    for (let i = 0; i < outFrames; ++i) {
      const at = Math.min(frames - 1, Math.floor(i * this.rate / outRate)) * channels;
      left[i] = samples[at] / 32768;
      right[i] = samples[at + channels - 1] / 32768;
    }
    this.mixedFrames += frames;
    for (let i = 0; i < samples.length; ++i) if (samples[i] !== 0) ++this.nonZeroSamples;
    return [left, right];
  },

  // After each animation frame: keep the graph a little ahead of what it plays,
  // or, with nobody listening yet, let the frames' share of sound go by.
  pump(framesRan) {
    if (!Module._web_audio_rate()) return;
    if (!this.running()) {
      if (framesRan > 0) this.mix(Math.round(framesRan * kFrameMs * this.rateOrMixer() / 1000));
      return;
    }
    const ctx = this.context;
    const playedFrames = (ctx.currentTime - this.startTime) * ctx.sampleRate;
    // After a pause the graph played silence: start again from now.
    if (this.sentFrames < playedFrames) this.sentFrames = Math.ceil(playedFrames);
    const wanted = playedFrames + this.kLead * ctx.sampleRate - this.sentFrames;
    if (wanted < 128) return;
    const mixerFrames = Math.round(wanted * this.rate / ctx.sampleRate);
    const chunk = this.mix(mixerFrames);
    if (!chunk) return;
    this.sentFrames += chunk[0].length;
    if (this.kind === 'worklet') {
      this.node.port.postMessage({ left: chunk[0], right: chunk[1] },
                                 [chunk[0].buffer, chunk[1].buffer]);
    } else {
      this.queue.push(chunk[0], chunk[1]);
    }
  },

  rateOrMixer() { return this.rate || Module._web_audio_rate(); },

  status() {
    return { state: this.context ? this.context.state : 'none', kind: this.kind,
             sampleRate: this.context ? this.context.sampleRate : 0,
             mixedFrames: this.mixedFrames, nonZeroSamples: this.nonZeroSamples };
  },
};

for (const type of ['keydown', 'pointerdown']) {
  window.addEventListener(type, () => audio.start(), { capture: true });
}
// The game pauses away from the page; so does its sound.
function followFocus() {
  if (document.hidden || !document.hasFocus()) audio.suspend(); else audio.resume();
}
document.addEventListener('visibilitychange', followFocus);
window.addEventListener('blur', followFocus);
window.addEventListener('focus', followFocus);

// ---- user_data/ in IndexedDB ------------------------------------------------

let syncing = false;
let syncsDone = 0;
let syncAgain = false;
function saveUserData(then) {
  if (syncing) { syncAgain = true; return; }
  syncing = true;
  FS.syncfs(false, (err) => {
    syncing = false;
    ++syncsDone;
    if (err) logLine('user_data could not be saved: ' + err);
    listReplays();
    if (syncAgain) { syncAgain = false; saveUserData(); }
    if (then) then();
  });
}

function replayNames() {
  try {
    return FS.readdir('/user_data/replays').filter((n) => n.endsWith('.replay')).sort().reverse();
  } catch (e) {
    return [];
  }
}

// The newest replays: each to download, or to watch here.
function listReplays() {
  const box = document.getElementById('replays');
  box.textContent = '';
  const names = replayNames().slice(0, 3);
  if (!names.length) return;
  box.append('Replays: ');
  for (const name of names) {
    const save = document.createElement('a');
    save.textContent = name.replace(/\.replay$/, '');
    save.title = 'Download';
    save.href = '#';
    save.onclick = (e) => {
      e.preventDefault();
      const bytes = FS.readFile('/user_data/replays/' + name);
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    };
    const watch = document.createElement('a');
    watch.textContent = '▶';
    watch.title = 'Watch';
    watch.href = '?replay=' + encodeURIComponent('replays/' + name);
    box.append(save, ' ', watch, ' ');
  }
}

// A replay file dropped on the page or picked: kept in user_data/ and played
// after a reload, since a game runs once per page.
function playReplayFile(file) {
  if (!file || !window.FS) return;
  file.arrayBuffer().then((buffer) => {
    FS.writeFile('/user_data/dropped.replay', new Uint8Array(buffer));
    saveUserData(() => { location.search = '?replay=dropped.replay'; });
  });
}
document.getElementById('pick').addEventListener('change', (e) => playReplayFile(e.target.files[0]));
window.addEventListener('dragover', (e) => { e.preventDefault(); document.body.classList.add('dragging'); });
window.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
window.addEventListener('drop', (e) => {
  e.preventDefault();
  document.body.classList.remove('dragging');
  playReplayFile(e.dataTransfer.files[0]);
});

// ---- the game's options from the address ------------------------------------

// Only plain names under user_data/ are played: no way out of the folder.
function replayPath(value) {
  return /^[A-Za-z0-9_.\-\/]+$/.test(value) && !value.split('/').includes('..')
    ? 'user_data/' + value : null;
}

function gameArguments() {
  const args = [];
  if (params.has('script')) args.push('--script', '/script.txt');
  for (const name of ['frames', 'joysticks', 'dump-frames', 'start-ms', 'state-lines']) {
    if (params.has(name)) args.push('--' + name, params.get(name));
  }
  // Live play starts its clock somewhere new each time, as the desktop
  // game's does, so the ring is dealt differently every visit.
  if (!params.has('script') && !params.has('frames') && !params.has('start-ms')) {
    args.push('--start-ms', String(1 + Math.floor(Math.random() * 1e9)));
  }
  // Live play records every match, as the desktop game does; a script only
  // when asked (the runner records nothing unless told).
  if (params.has('replay')) {
    const path = replayPath(params.get('replay'));
    if (path) args.push('--replay', path); else logLine('not a replay name: ' + params.get('replay'));
  } else if (!params.has('script') || params.has('record')) {
    args.push('--replays', 'user_data/replays');
  }
  return args;
}

// ---- the module -------------------------------------------------------------

var Module = {
  canvas,
  stateLines: [],
  keptPictures: {},
  outcome: null,
  audio,
  // For the tests: the newest frame's state, and user_data/ saves finished.
  stateNow: () => JSON.parse(UTF8ToString(Module._web_state_now())),
  syncsDone: () => syncsDone,
  print: (text) => console.log(text),
  printErr: (text) => logLine(text),
  setStatus: (text) => { if (text) say(text); },
  torvanePutPicture: putPicture,
  torvaneStateLine: (line) => Module.stateLines.push(line),
  torvaneKeepPicture: (frame) => {
    Module.keptPictures[frame] = context2d.getImageData(0, 0, canvas.width, canvas.height);
  },
  torvaneFramesRan: (frames) => audio.pump(frames),
  torvaneMessage: (text, caption) => logLine(caption + ': ' + text),
  torvaneEnded: (status, replay) => {
    Module.outcome = { status, replay };
    let text = status === 0 ? 'The game has ended.' : 'The game stopped (status ' + status + ').';
    if (replay) {
      text = 'Replay played: ' + replay.frames + ' frames, state checksum ' +
             (replay.checksum >>> 0).toString(16).padStart(8, '0') + '.';
    }
    say(text + ' Reload to play again.');
    saveUserData();
  },
  preRun: [() => {
    FS.mkdir('/user_data');
    FS.mount(IDBFS, {}, '/user_data');
    addRunDependency('user_data');
    FS.syncfs(true, (err) => {
      if (err) logLine('user_data could not be read: ' + err);
      removeRunDependency('user_data');
    });
    if (params.has('script')) {
      addRunDependency('script');
      fetch(params.get('script')).then((r) => {
        if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
        return r.arrayBuffer();
      }).then((b) => FS.writeFile('/script.txt', new Uint8Array(b)))
        .catch((e) => logLine('the script cannot be read: ' + e))
        .finally(() => removeRunDependency('script'));
    }
  }],
  started: false,
  onRuntimeInitialized: () => {
    Module.started = true;
    listReplays();
    say(params.has('replay') ? 'Watching a replay' : params.has('script') ? 'Running a script' : 'Playing');
    const status = Module.callMain(gameArguments());
    if (status) Module.torvaneEnded(status, null);
    // Recordings land in user_data/replays/ while the game runs; keep them.
    setInterval(() => { if (!Module.outcome) saveUserData(); }, 5000);
  },
};
window.addEventListener('pagehide', () => saveUserData());
