// The page's side of the browser host, bundled into mukha.js ahead of the program: the
// command line from the address, the canvas, keys and gamepads, the pause while the tab is
// hidden, the speaker through Web Audio, and what the page shows when the program ends.
// web_host.cpp calls into `mukhaPage`; the tests and measurements use `window.mukha`.
var mukhaPage = (function () {
  'use strict';

  // Address parameters that are options with a value, the flag, and the script.
  const ValueOptions = ['seed', 'start-kills', 'until', 'volume'];
  const FlagOptions = ['mute'];
  const ScriptName = 'script';
  const AudioBlock = 1024;
  const MaxHops = 200;  // at most this many message hops end a wait
  // Event kinds, as web_host.cpp reads them.
  const KeyEvent = 1, Hidden = 2, Visible = 3, PauseKey = 4;

  const $ = (id) => document.getElementById(id);
  const events = [];
  let wakeUp = null;
  let running = false;  // the program runs or is loading
  let live = false;     // the program's host is there to call
  let audio = null;
  let volume = 35, muted = false;
  const output = [], errors = [];
  let canvas = null, context = null;

  // The command line of an address's query: each parameter becomes the option of its name,
  // `script` a file of that name holding its lines (separated by ';'). Returns {args,
  // script} or {error} with the line the page shows.
  function commandLine(search, stored) {
    const args = [];
    let script = null;
    const seen = new Set();
    // (No destructuring in loops: emscripten's JavaScript optimizer mangles it.)
    for (const pair of new URLSearchParams(search)) {
      const name = pair[0], value = pair[1];
      seen.add(name);
      if (ValueOptions.includes(name)) {
        args.push('--' + name, value);
      } else if (FlagOptions.includes(name)) {
        args.push(value === '' ? '--' + name : '--' + name + '=' + value);
      } else if (name === ScriptName) {
        script = (script === null ? '' : script + '\n') + value.split(';').join('\n') + '\n';
      } else {
        return {error: 'mukha: the address parameter ' + JSON.stringify(name) +
                       ' is not one of ' + ValueOptions.concat(FlagOptions, [ScriptName]).join(', ')};
      }
    }
    if (script !== null) args.push('--script', ScriptName);
    // Volume and mute as the player last set them, unless the address says otherwise.
    if (!seen.has('volume') && stored.volume !== null) args.push('--volume', stored.volume);
    if (!seen.has('mute') && stored.mute) args.push('--mute');
    return {args, script};
  }

  function stored() {
    let v = null, m = false;
    try {
      const text = localStorage.getItem('mukha.volume');
      if (text !== null && /^(100|[1-9]?[0-9])$/.test(text)) v = text;
      m = localStorage.getItem('mukha.mute') === '1';
    } catch (e) { /* storage refused: the defaults */ }
    return {volume: v, mute: m};
  }

  function store() {
    try {
      localStorage.setItem('mukha.volume', String(volume));
      localStorage.setItem('mukha.mute', muted ? '1' : '0');
    } catch (e) { /* storage refused: not kept */ }
  }

  function queue(kind, text) {
    events.push({kind, text});
    if (wakeUp) wakeUp();
  }

  // Message hops: a wait ends in a message task rather than in its timer's, so that the
  // browser does not hold the program's next timer back to 4 ms as one nested in timers.
  const channel = new MessageChannel();
  let hop = null;
  channel.port1.onmessage = () => {
    const next = hop;
    hop = null;
    if (next) next();
  };

  function showLines(element, lines) {
    element.textContent = lines.join('\n');
    element.hidden = false;
  }

  // --- sound ---

  function startAudio() {
    if (audio || !live) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    const ctx = new Context();
    const node = ctx.createScriptProcessor(AudioBlock, 0, 1);
    const analyser = ctx.createAnalyser();
    _mukha_audio_start(ctx.sampleRate, AudioBlock);
    node.onaudioprocess = (e) => {
      const out = e.outputBuffer.getChannelData(0);
      const p = live ? _mukha_audio_render(out.length, performance.now()) : 0;
      if (p) {
        out.set(HEAPF32.subarray(p >> 2, (p >> 2) + out.length));
      } else {
        out.fill(0);
      }
    };
    node.connect(analyser);
    analyser.connect(ctx.destination);
    ctx.resume();
    audio = {ctx, node, analyser};
  }

  function setSound(v, m) {
    volume = v;
    muted = m;
    if (live) _mukha_set_sound(volume, muted ? 1 : 0);
    $('mute').textContent = muted ? 'Sound on' : 'Mute';
    $('mute').setAttribute('aria-pressed', muted ? 'true' : 'false');
    $('volume').value = String(volume);
  }

  // --- the picture ---

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  function saveScreenshot() {
    if (canvas.hidden) return;
    const two = (n) => String(n).padStart(2, '0');
    const d = new Date();
    const name = 'mukha-' + d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' +
                 two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds()) + '.png';
    canvas.toBlob((blob) => {
      if (!blob) return;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  }

  // --- keys and gamepads ---

  function onKeyDown(e) {
    startAudio();
    const hot = (e.key === 'F11' || (e.key === 'Enter' && e.altKey)) ? toggleFullscreen
              : e.key === 'F12' ? saveScreenshot
              : e.key === 'F10' ? () => { setSound(volume, !muted); store(); }
              : e.key === 'Pause' ? () => queue(PauseKey)
              : null;
    if (hot) {
      e.preventDefault();
      if (!e.repeat) hot();
      return;
    }
    // The browser's own shortcuts stay the browser's; Alt with a letter types nothing on a
    // PC (AltGr does).
    if (e.ctrlKey || e.metaKey || (e.altKey && !e.getModifierState('AltGraph'))) return;
    if (!/^F[1-9]$/.test(e.key)) e.preventDefault();  // arrows and Space never scroll
    if (running) queue(KeyEvent, e.key + '\n' + e.code);
  }

  // Gamepads in the standard layout: d-pad or left stick = arrows, south = Space, Start =
  // Enter, Back or east = Esc; a held button repeats 20 times a second after 1/4 s.
  const PadButtons = {12: 'ArrowUp', 13: 'ArrowDown', 14: 'ArrowLeft', 15: 'ArrowRight',
                      0: ' ', 9: 'Enter', 8: 'Escape', 1: 'Escape'};
  const PadCodes = {' ': 'Space'};
  const held = new Map();
  let padTimer = null;

  function pollPads() {
    const now = performance.now();
    const pads = navigator.getGamepads ? Array.from(navigator.getGamepads()).filter((p) => p) : [];
    if (!pads.length) {
      clearInterval(padTimer);
      padTimer = null;
      held.clear();
      return;
    }
    const down = new Map();
    for (const pad of pads) {
      for (const index of Object.keys(PadButtons)) {
        const b = pad.buttons[index];
        if (b && b.pressed) down.set(pad.index + ':' + index, PadButtons[index]);
      }
      // The stick presses at half way and lets go below 0.3, so it does not chatter.
      const axis = (n, minus, plus) => {
        const v = pad.axes[n] || 0;
        for (const sign of [-1, 1]) {
          const key = sign < 0 ? minus : plus;
          const id = pad.index + ':axis' + n + key;
          if (sign * v >= 0.5 || (held.has(id) && sign * v > 0.3)) down.set(id, key);
        }
      };
      axis(0, 'ArrowLeft', 'ArrowRight');
      axis(1, 'ArrowUp', 'ArrowDown');
    }
    for (const id of held.keys()) {
      if (!down.has(id)) held.delete(id);
    }
    for (const id of down.keys()) {
      const key = down.get(id);
      let next = held.get(id);
      if (next === undefined) {
        next = now;
        held.set(id, now + 250);
      } else if (now >= next) {
        held.set(id, next + 50);
      } else {
        continue;
      }
      if (running) queue(KeyEvent, key + '\n' + (PadCodes[key] || ''));
    }
  }

  // --- start and end ---

  function setUp() {
    canvas = $('screen');
    context = canvas.getContext('2d', {alpha: false});
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('keyup', (e) => {
      if (e.key === ' ' || e.key === 'Enter') e.preventDefault();
    });
    window.addEventListener('pointerdown', startAudio);
    document.addEventListener('visibilitychange', () => queue(document.hidden ? Hidden : Visible));
    window.addEventListener('gamepadconnected', () => {
      if (padTimer === null) padTimer = setInterval(pollPads, 16);
    });
    const button = (id, action) => $(id).addEventListener('click', (e) => {
      startAudio();
      action();
      e.currentTarget.blur();  // so that Space and Enter go to the game, not the button
    });
    button('mute', () => { setSound(volume, !muted); store(); });
    button('fullscreen', toggleFullscreen);
    button('restart', () => location.reload());
    $('volume').addEventListener('input', (e) => { setSound(Number(e.target.value), muted); store(); });
    $('volume').addEventListener('change', (e) => e.target.blur());
  }

  const line = commandLine(location.search, stored());
  setUp();
  if (line.error) {
    Module['noInitialRun'] = true;
    showLines($('error'), [line.error]);
  } else {
    running = true;
    Module['arguments'] = line.args;
    Module['preRun'] = [() => {
      if (line.script !== null) FS.writeFile(ScriptName, line.script);
      if (document.hidden) queue(Hidden);
    }];
  }
  Module['print'] = (text) => output.push(text);
  Module['printErr'] = (text) => {
    errors.push(text);
    console.error(text);
  };

  // The test and measurement hooks.
  window.mukha = {
    firstFrameMs: null,
    ended: null,
    ticks: () => (live ? _mukha_ticks() : null),
    timing() {
      const p = live ? _mukha_timing() >> 3 : 0;
      if (!p) return null;
      const t = HEAPF64.subarray(p, p + 9);
      return {ticks: t[0], wakes: t[1], firstWakeMs: t[2], firstWakeTick: t[3], lastWakeMs: t[4],
              lastWakeTick: t[5], latenessMedianMs: t[6], latenessP99Ms: t[7], latenessMaxMs: t[8]};
    },
    resetTiming: () => live && _mukha_timing_reset(),
    screen: () => (live ? HEAPU8.slice(_mukha_screen(), _mukha_screen() + 64000) : null),
    tone: (hz) => live && _mukha_test_tone(hz),
    audio: () => audio,
    startAudio,
  };

  return {
    wait(deadlineMs, precise) {
      return new Promise((resolve) => {
        if (events.length) {
          resolve();
          return;
        }
        let timer = null, settled = false;
        const done = () => {
          if (settled) return;
          settled = true;
          if (timer !== null) clearTimeout(timer);
          wakeUp = null;
          resolve();
        };
        wakeUp = done;
        if (deadlineMs < 0) return;
        if (!precise) {
          timer = setTimeout(done, Math.max(0, Math.ceil(deadlineMs - performance.now())));
          return;
        }
        // For a tick: timers count whole milliseconds, drop the fraction and fire up to a millisecond
        // late. So the timer is set a millisecond short (rounded up, so that it is never
        // more than that early), and message hops wait out the rest: they end the wait in a
        // message task, not a timer's, so the browser does not hold the program's next
        // timer back to 4 ms as one nested in timers. A timer at the deadline stays set
        // too, for a browser that holds messages back or a clock that stands still between
        // them (headless Chromium's virtual time, which moves on only once the hops stop).
        let left = MaxHops;
        const hops = () => {
          if (settled) return;
          if (performance.now() >= deadlineMs) {
            done();
          } else if (left-- > 0) {
            hop = hops;
            channel.port2.postMessage(0);
          }
        };
        const lead = () => {
          timer = setTimeout(done, Math.max(1, Math.ceil(deadlineMs - performance.now())));
          hops();
        };
        timer = setTimeout(lead, Math.max(0, Math.ceil(deadlineMs - performance.now()) - 1));
      });
    },
    takeEvent(text, size) {
      const e = events.shift();
      if (!e) return -1;
      stringToUTF8(e.text || '', text, size);
      return e.kind;
    },
    present(rgba) {
      const view = new Uint8ClampedArray(HEAPU8.buffer, rgba, 320 * 200 * 4);
      context.putImageData(new ImageData(view, 320, 200), 0, 0);
      if (window.mukha.firstFrameMs === null) window.mukha.firstFrameMs = performance.now();
    },
    setDisplay(graphics) {
      canvas.hidden = !graphics;
      if (!graphics) context.clearRect(0, 0, 320, 200);
    },
    setPaused(paused) {
      document.title = paused ? 'mukha (paused)' : 'mukha';
    },
    // The host is made: from now on it may be called.
    hostReady(v, m) {
      live = true;
      setSound(v, m !== 0);
    },
    programEnd(code) {
      running = false;
      live = false;
      canvas.hidden = true;
      if (output.length) showLines($('banner'), output);
      if (errors.length) showLines($('error'), errors);
      $('restart').hidden = false;
      window.mukha.ended = code;
    },
  };
})();
