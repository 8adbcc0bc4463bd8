// The speaker on the browser's audio thread: the core's SpeakerRenderer in its own small
// WebAssembly module (speaker.wasm, src/hosts/web/speaker/), fed the tone changes the page
// posts (page/sound.js). Each block is rendered for the page's clock a fixed latency behind;
// the page's clock is the context's time plus the offset the page sends as the stream
// (re)starts, and from then on moves with the samples rendered: where the browser's audio
// thread skips a stretch (the context's time jumps on, as it may while a device starts), the
// stream goes on where it was, and the tone plays whole, that much later, as on the desktop.
// Once a block was silence with every change applied, the page is told, so that it can
// suspend the context until the next tone.
class MukhaSpeaker extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const {module, latency} = options.processorOptions;
    this.speaker = new WebAssembly.Instance(new WebAssembly.Module(module), {}).exports;
    this.speaker._initialize();
    this.speaker.speaker_open(sampleRate, latency);
    this.offset = 0;     // the page's clock less the context's time at the stream's start
    this.time = null;    // the page's clock at the next block
    this.received = 0;   // the count of the last change taken
    this.reported = -1;  // the count the page was last told the stream may stop at
    this.view = null;
    // For the tests: blocks rendered, samples that sounded, the first and the last of them
    // (frames of the context's clock), restarts of the timeline.
    this.stats = {blocks: 0, sounding: 0, first: -1, last: -1, restarts: 0};
    this.port.onmessage = (e) => this.take(e.data, e.ports);
  }

  take(message, ports) {
    if (message.stats) {
      ports[0].postMessage(Object.assign({received: this.received}, this.stats));
      return;
    }
    if (message.restart) {
      this.offset = message.clock;
      this.time = null;
      this.speaker.speaker_restart();
      ++this.stats.restarts;
    }
    if (message.gain !== undefined) this.speaker.speaker_gain(message.gain);
    if (message.tone) {
      this.speaker.speaker_tone(message.tone[0], message.tone[1]);
      this.received = message.count;
    }
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    if (this.time === null) this.time = currentTime + this.offset;
    const p = this.speaker.speaker_render(out.length, this.time);
    this.time += out.length / sampleRate;
    if (!this.view || this.view.byteOffset !== p || this.view.length !== out.length) {
      this.view = new Float32Array(this.speaker.memory.buffer, p, out.length);
    }
    out.set(this.view);
    ++this.stats.blocks;
    for (let i = 0; i < out.length; ++i) {
      if (out[i] > 1e-4 || out[i] < -1e-4) {
        ++this.stats.sounding;
        if (this.stats.first < 0) this.stats.first = currentFrame + i;
        this.stats.last = currentFrame + i;
      }
    }
    if (!this.speaker.speaker_stoppable()) {
      this.reported = -1;
    } else if (this.reported !== this.received) {
      this.reported = this.received;
      this.port.postMessage({stoppable: this.received});
    }
    return true;
  }
}

registerProcessor('mukha-speaker', MukhaSpeaker);
