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
// tone resumes it, and the renderer, which kept its state, plays it from its start. A context
// that stays suspended still keeps the worklet's thread, so after a longer silence it is
// closed, and the next key, touch or tone opens a new one. The changes that come while a
// context wakes or opens wait for it to run, and then go with the clock as it runs, so that
// a tone that waited plays whole, that much later, as on the desktop.
var mukhaSound = (function () {
  'use strict';

  // The worklet renders each block this far behind the page's clock, so that a change
  // posted from this thread has always arrived before the block that plays it, even with the
  // stream's offset a device buffer off (as the desktop's two blocks and 4 ms).
  const Latency = 0.025;
  // A context suspended this long is closed.
  const CloseAfterSilenceMs = 3000;
  // Without a word from the worklet after EXIT, the context is closed after this long.
  const CloseAfterMs = 1000;

  let ctx = null, node = null, analyser = null;
  // off (never started), opening, running, suspended, waking (resumed, not yet running),
  // asleep (closed after a silence), ending (after EXIT, until quiet), ended
  let state = 'off';
  let gain = 0;
  let sent = 0;       // tone changes posted
  let waiting = [];   // changes for a context that is opening or waking
  let started = null; // called once the first context runs (the host sends the current tone)
  let sleepTimer = null;
  // The worklet's script and the renderer's module, fetched with the page, so that a context
  // opens at once and with the same build as the page.
  const served = typeof fetch === 'function' && location.protocol !== 'file:';
  const fetched = (name, kind) => (served
    ? fetch(name).then((r) => (r.ok ? r[kind]() : null)).catch(() => null) : Promise.resolve(null));
  const moduleBytes = fetched('speaker.wasm', 'arrayBuffer');
  const workletUrl = fetched('speaker-worklet.js', 'blob').then((b) => (b ? URL.createObjectURL(b) : null));

  function post(message) {
    if (node && (state === 'running' || state === 'suspended' || state === 'ending')) {
      node.port.postMessage(message);
    } else if ((state === 'opening' || state === 'waking') && message.tone) {
      waiting.push(message);
    }
  }

  // The context runs: the worklet starts its blocks' timeline afresh on the clock as it is
  // now, and takes the changes that waited.
  function flush() {
    state = 'running';
    node.port.postMessage({restart: true, gain, clock: clock()});
    for (const m of waiting) node.port.postMessage(m);
    waiting = [];
  }

  // The page's clock in seconds less the context's, as the context starts to run: where the
  // worklet's stream starts, which from then on moves with the samples it renders. (The
  // context's time as this thread sees it moves in steps of the device's buffer, some 10 ms,
  // so a reading is off by up to that much, which the latency covers; taken once a stream,
  // which ends at the next silence, the two clocks cannot drift apart by more than a few
  // parts in a million of it.)
  function clock() {
    return performance.now() / 1000 - ctx.currentTime;
  }

  function open() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    const mine = new Context({latencyHint: 'interactive'});
    if (!mine.audioWorklet) return;
    ctx = mine;
    node = null;
    state = 'opening';
    Promise.all([workletUrl.then((url) => url && mine.audioWorklet.addModule(url).then(() => url)),
                 moduleBytes, mine.resume()]).then((done) => {
      if (!done[0] || !done[1] || ctx !== mine || state !== 'opening') return;
      node = new AudioWorkletNode(mine, 'mukha-speaker', {
        numberOfInputs: 0, outputChannelCount: [1],
        processorOptions: {module: done[1], latency: Latency},
      });
      node.port.onmessage = (e) => heard(mine, e.data);
      node.connect(mine.destination);
      if (analyser) node.connect(analyser);
      flush();
      if (started) {
        const first = started;
        started = null;
        first();
      }
    }).catch((e) => console.error('mukha: no sound: ' + e.message));
  }

  function heard(from, message) {
    if (from !== ctx || message.stoppable === undefined || message.stoppable !== sent) return;
    if (state === 'running') {
      state = 'suspended';
      ctx.suspend().catch(() => {});
      clearTimeout(sleepTimer);
      sleepTimer = setTimeout(() => {
        if (state !== 'suspended' || from !== ctx) return;
        state = 'asleep';
        shut();
      }, CloseAfterSilenceMs);
    } else if (state === 'ending') {
      state = 'ended';
      shut();
    }
  }

  // Closes the context (which the tests may still look at).
  function shut() {
    if (ctx) ctx.close().catch(() => {});
    node = analyser = null;
  }

  return {
    // Browsers let a page sound only after a key or a touch: called from their events, which
    // also wake a context closed after a silence.
    start(onStarted) {
      if (state === 'off') {
        started = onStarted;
        open();
      } else if (state === 'asleep') {
        open();
      }
    },

    // The speaker plays `hz` (0: silence) from `time`, in seconds of performance.now().
    tone(time, hz) {
      if (state === 'off' || state === 'ended') return;
      if (state === 'asleep') {
        if (!hz) return;
        open();
      }
      if (state === 'suspended') {
        if (!hz) return;  // silent already
        state = 'waking';
        clearTimeout(sleepTimer);
        const mine = ctx;
        ctx.resume().then(() => ctx === mine && state === 'waking' && flush()).catch(() => {});
      }
      post({tone: [time, hz], count: ++sent});
    },

    setGain(g) {
      gain = g;
      post({gain});
    },

    // After EXIT: closed once the speaker has gone quiet.
    close() {
      clearTimeout(sleepTimer);
      waiting = [];
      if (state !== 'running') {
        state = 'ended';
        shut();
        return;
      }
      state = 'ending';
      post({tone: [performance.now() / 1000, 0], count: ++sent});
      setTimeout(() => {
        if (state === 'ending') {
          state = 'ended';
          shut();
        }
      }, CloseAfterMs);
    },

    // For the tests: the context, an analyser of the output (made when first asked for), the
    // state, and what the worklet counted (a promise).
    audio() {
      if (!ctx) return null;
      if (!analyser && ctx.state !== 'closed') {
        analyser = ctx.createAnalyser();
        if (node) node.connect(analyser);
      }
      const from = node;
      return {ctx, analyser, state: () => state, stats: () => new Promise((resolve) => {
        if (!from) return resolve(null);
        const channel = new MessageChannel();
        channel.port1.onmessage = (e) => resolve(e.data);
        from.port.postMessage({stats: true}, [channel.port2]);
      })};
    },
  };
})();
