// The sound's last stretch: chunks of stereo samples queued in order and taken
// out a block at a time, with silence when the queue runs dry. The page uses it
// inside an AudioWorklet, or on the page itself under a ScriptProcessor where a
// browser has no worklets.
class TorvaneSampleQueue {
  constructor() { this.chunks = []; this.offset = 0; this.frames = 0; }
  // left and right: Float32Arrays of the same length.
  push(left, right) { this.chunks.push([left, right]); this.frames += left.length; }
  // Fills two output channels; returns the frames that were real samples.
  take(outLeft, outRight) {
    let filled = 0;
    while (filled < outLeft.length && this.chunks.length) {
      const [left, right] = this.chunks[0];
      const n = Math.min(outLeft.length - filled, left.length - this.offset);
      outLeft.set(left.subarray(this.offset, this.offset + n), filled);
      outRight.set(right.subarray(this.offset, this.offset + n), filled);
      filled += n;
      this.offset += n;
      if (this.offset === left.length) { this.chunks.shift(); this.offset = 0; }
    }
    outLeft.fill(0, filled);
    outRight.fill(0, filled);
    this.frames -= filled;
    return filled;
  }
}

if (typeof registerProcessor === 'function') {
  registerProcessor('torvane-output', class extends AudioWorkletProcessor {
    constructor() {
      super();
      this.queue = new TorvaneSampleQueue();
      this.port.onmessage = (e) => this.queue.push(e.data.left, e.data.right);
    }
    process(inputs, outputs) {
      const out = outputs[0];
      this.queue.take(out[0], out[1] || new Float32Array(out[0].length));
      return true;
    }
  });
}
