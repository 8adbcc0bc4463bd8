// The speaker on the browser's audio thread: the core's SpeakerRenderer in its own small
// WebAssembly module (speaker.wasm, src/hosts/web/speaker/), fed the tone changes the page
// posts (page/sound.js). Each block is rendered for the page's clock a fixed latency behind;
// the page's clock is the context's time plus the offset the page sends with every change.
// Once a block was silence with every change applied, the page is told, so that it can
// suspend the context until the next tone.
class MukhaSpeaker extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const {module, latency} = options.processorOptions;
    this.speaker = new WebAssembly.Instance(new WebAssembly.Module(module), {}).exports;
    this.speaker._initialize();
    this.speaker.speaker_open(sampleRate, latency);
    this.offset = 0;     // the page's clock less the context's time, in seconds
    this.received = 0;   // the count of the last change taken
    this.reported = -1;  // the count the page was last told the stream may stop at
    this.view = null;
    this.stats = {blocks: 0, sounding: 0, restarts: 0};
    this.port.onmessage = (e) => this.take(e.data, e.ports);
  }

  take(message, ports) {
    if (message.stats) {
      ports[0].postMessage(Object.assign({received: this.received}, this.stats));
      return;
    }
    if (message.clock !== undefined) this.offset = message.clock;
    if (message.restart) {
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
    const p = this.speaker.speaker_render(out.length, currentTime + this.offset);
    if (!this.view || this.view.byteOffset !== p || this.view.length !== out.length) {
      this.view = new Float32Array(this.speaker.memory.buffer, p, out.length);
    }
    out.set(this.view);
    ++this.stats.blocks;
    for (let i = 0; i < out.length; ++i) {
      if (out[i] > 1e-4 || out[i] < -1e-4) ++this.stats.sounding;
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
