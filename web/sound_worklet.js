// The browser game's sound device, on the page's audio thread (an AudioWorklet): it plays the
// samples the program renders for it, posted as Float32Arrays, and whenever it holds fewer than
// `ahead` samples it asks the program's thread for `period` more (a message with the count).
// 'start' begins a stream afresh; 'stop' fades out what it still holds over 2 ms and then plays
// silence, asking for nothing, until the next 'start'.
'use strict';

const fadeSamples = 96;  // 2 ms at 48 kHz

class StakblokSound extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.period = options.processorOptions.period;
    this.ahead = options.processorOptions.ahead;
    this.reset(false);
    this.port.onmessage = (event) => this.take(event.data);
  }

  reset(running) {
    this.running = running;
    this.chunks = [];
    this.offset = 0;  // into the first chunk
    this.held = 0;  // samples in the chunks not yet played
    this.asked = 0;  // samples asked for and not yet received
    this.fade = -1;  // samples into the closing fade, or -1
  }

  take(message) {
    if (message === 'start') {
      this.reset(true);
    } else if (message === 'stop') {
      if (this.running) this.fade = 0;
      this.running = false;
    } else if (message instanceof Float32Array) {
      this.asked = Math.max(0, this.asked - message.length);
      if (this.running || this.fade >= 0) {
        this.chunks.push(message);
        this.held += message.length;
      }
    }
  }

  nextSample() {
    if (this.chunks.length === 0) return 0;
    const chunk = this.chunks[0];
    const sample = chunk[this.offset++];
    --this.held;
    if (this.offset === chunk.length) {
      this.chunks.shift();
      this.offset = 0;
    }
    return sample;
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    for (let i = 0; i < out.length; ++i) {
      let sample = this.nextSample();
      if (this.fade >= 0) {
        sample *= this.fade < fadeSamples ? 0.5 + 0.5 * Math.cos(Math.PI * this.fade / fadeSamples) : 0;
        ++this.fade;
      }
      out[i] = sample;
    }
    if (this.fade >= fadeSamples) this.reset(false);
    while (this.running && this.held + this.asked < this.ahead) {
      this.port.postMessage(this.period);
      this.asked += this.period;
    }
    return true;
  }
}

registerProcessor('stakblok-sound', StakblokSound);
