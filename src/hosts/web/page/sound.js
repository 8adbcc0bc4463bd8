// The speaker through Web Audio. The core's renderer runs on the browser's audio thread, in
// an AudioWorklet (speaker-worklet.js) with a small WebAssembly module of its own
// (speaker.wasm), and the program's thread posts it each tone change stamped with the page's
// clock, as the desktop's audio thread takes them from a queue. The worklet cannot call the
// program's module, which lives on this thread, and handing it blocks rendered here would
// need a SharedArrayBuffer, which only a cross-origin isolated page has: a server must send
// two headers for that, and a plain static server (or `scripts/web.sh --serve`) does not.
// Messages need nothing of the server, and a tone change is a few bytes where a block of
// samples is 43 of them a second.
//
// Silence costs nothing: once the renderer has been silent for its filters' tail with every
// change it was sent applied, the worklet says so and the context is suspended; the next
// tone resumes it, and the renderer, which kept its state, plays it from its start.
var mukhaSound = (function () {
  'use strict';

  // The worklet renders each block this far behind the page's clock, so that a change
  // posted from this thread has always arrived before the block that plays it.
  const Latency = 0.02;
  // Without a word from the worklet after EXIT, the context is closed after this long.
  const CloseAfterMs = 1000;

  let ctx = null, node = null, analyser = null;
  let state = 'off';  // off, starting, running, suspended, closing, closed
  let gain = 0;
  let sent = 0;        // tone changes posted
  let started = null;  // called once the worklet runs (the host sends the current tone)
  // The renderer's module, fetched with the page, so that the sound starts at once and
  // comes from the same build as the page.
  const moduleBytes = typeof fetch === 'function' && location.protocol !== 'file:'
    ? fetch('speaker.wasm').then((r) => (r.ok ? r.arrayBuffer() : null)).catch(() => null)
    : Promise.resolve(null);

  function post(message) {
    if (node) node.port.postMessage(message);
  }

  // The page's clock in seconds less the context's: what the worklet adds to its block times.
  function clock() {
    return performance.now() / 1000 - ctx.currentTime;
  }

  function heard(message) {
    if (message.stoppable === undefined || message.stoppable !== sent) return;
    if (state === 'running') {
      state = 'suspended';
      ctx.suspend().catch(() => {});
    } else if (state === 'closing') {
      shut();
    }
  }

  function shut() {
    state = 'closed';
    if (ctx) ctx.close().catch(() => {});
  }

  return {
    // Browsers let a page sound only after a key or a touch: called from their events.
    start(onStarted) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (ctx || !Context || state === 'closed') return;
      ctx = new Context({latencyHint: 'interactive'});
      if (!ctx.audioWorklet) return;
      started = onStarted;
      state = 'starting';
      analyser = ctx.createAnalyser();  // for the tests
      analyser.connect(ctx.destination);
      ctx.resume().catch(() => {});
      Promise.all([ctx.audioWorklet.addModule('speaker-worklet.js'), moduleBytes]).then((done) => {
        const bytes = done[1];
        if (!bytes || state !== 'starting') return;
        node = new AudioWorkletNode(ctx, 'mukha-speaker', {
          numberOfInputs: 0, outputChannelCount: [1],
          processorOptions: {module: bytes, latency: Latency},
        });
        node.port.onmessage = (e) => heard(e.data);
        node.connect(analyser);
        state = 'running';
        post({gain, clock: clock()});
        if (started) started();
      }).catch((e) => console.error('mukha: no sound: ' + e.message));
    },

    // The speaker plays `hz` (0: silence) from `time`, in seconds of performance.now().
    tone(time, hz) {
      if (!node || state === 'closed') return;
      const message = {tone: [time, hz], count: ++sent, clock: clock()};
      if (state === 'suspended' && hz) {
        // The stream starts again: the worklet times its blocks afresh, and a tone that
        // waited for the context to wake plays whole, that much later.
        message.restart = true;
        state = 'running';
        ctx.resume().catch(() => {});
      }
      post(message);
    },

    setGain(g) {
      gain = g;
      post({gain});
    },

    // After EXIT: closed once the speaker has gone quiet.
    close() {
      if (!ctx || state === 'closed') return;
      if (state !== 'running') {
        shut();
        return;
      }
      state = 'closing';
      post({tone: [performance.now() / 1000, 0], count: ++sent, clock: clock()});
      setTimeout(() => state === 'closing' && shut(), CloseAfterMs);
    },

    // For the tests: the context, the analyser before the output, the state, and what the
    // worklet counted (a promise).
    audio() {
      if (!ctx) return null;
      return {ctx, analyser, state: () => state, stats: () => new Promise((resolve) => {
        if (!node) return resolve(null);
        const channel = new MessageChannel();
        channel.port1.onmessage = (e) => resolve(e.data);
        node.port.postMessage({stats: true}, [channel.port2]);
      })};
    },
  };
})();
