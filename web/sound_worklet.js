// The browser game's sound device, on the page's audio thread (an AudioWorklet): it plays the
// samples the program renders for it, posted as Float32Arrays, and whenever it holds fewer than
// `ahead` samples it asks the program's thread for `period` more (a message with the count).
// 'start' begins a stream afresh; ['begin', frame] gives the audio frame at which its first
// sample plays, so that the program renders each sample for the moment it will be heard. A
// stream left without samples plays silence and goes on later, and says by how many samples
// (['late', count]). 'stop' fades out what it still holds over 2 ms and then plays silence,
// asking for nothing, until the next 'start'.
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
    this.firstFrame = null;  // the frame of the stream's first sample, once told
    this.playing = false;  // whether the stream has begun
    this.late = 0;  // samples the stream has fallen behind and not yet said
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
    } else if (this.running && message[0] === 'begin') {
      this.firstFrame = message[1];
    }
  }

  nextSample() {
    if (this.chunks.length === 0) {
      if (this.running) ++this.late;
      return 0;
    }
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
    out.fill(0);
    let from = this.playing || this.fade >= 0 ? 0 : out.length;  // where the stream plays from
    if (from > 0 && this.running && this.firstFrame !== null && currentFrame + out.length > this.firstFrame) {
      // The first sample's place in this quantum; a stream told too late begins at once.
      this.playing = true;
      from = Math.max(0, this.firstFrame - currentFrame);
      this.late += Math.max(0, currentFrame - this.firstFrame);
    }
    for (let i = from; i < out.length; ++i) {
      let sample = this.nextSample();
      if (this.fade >= 0) {
        sample *= this.fade < fadeSamples ? 0.5 + 0.5 * Math.cos(Math.PI * this.fade / fadeSamples) : 0;
        ++this.fade;
      }
      out[i] = sample;
    }
    if (this.fade >= fadeSamples) this.reset(false);
    if (this.late > 0) {
      this.port.postMessage(['late', this.late]);
      this.late = 0;
    }
    while (this.running && this.held + this.asked < this.ahead) {
      this.port.postMessage(this.period);
      this.asked += this.period;
    }
    return true;
  }
}

registerProcessor('stakblok-sound', StakblokSound);
