// The page's side of the browser host, bundled into mukha.js ahead of the program after the
// other parts of the page (address.js, sound.js, layout.js, input.js, keys.js, touch.js,
// runs.js): the program's start from the address, its waits, the events it takes, the
// canvas, the pause while the tab is hidden or the window has lost the focus, what the page
// shows when the program ends, and the offline copy of the site. web_host.cpp calls into `mukhaPage`; the
// tests and measurements use `window.mukha`.
var mukhaPage = (function () {
  'use strict';

  const MaxHops = 200;  // at most this many message hops end a wait
  // Event kinds, as web_host.cpp reads them.
  const KeyEvent = 1, Hidden = 2, Visible = 3, PauseKey = 4, Blurred = 5, Focused = 6;

  const $ = (id) => document.getElementById(id);
  const events = [];
  let wakeUp = null;
  let running = false;  // the program runs or is loading
  let live = false;     // the program's host is there to call
  let volume = 35, muted = false;
  const output = [], errors = [];
  let canvas = null, context = null;
  let image = null;  // the ImageData over the host's pixels
  let line = null;   // the command line from the address
  let paused = false;  // the host's pause, as it last said
  // The page's panels open that hold the game (the keys dialog, the runs' panel), and whether
  // they paused it themselves: the first to open pauses it, the last to close resumes it.
  const holders = new Set();
  let heldByPanels = false;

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

  // A panel of the page (`who`) opens (`on`) or closes: the game stands still while one is
  // open, and goes on after the last if they paused it.
  function hold(who, on) {
    if (on) {
      holders.add(who);
      if (holders.size === 1 && live && !paused) {
        heldByPanels = true;
        queue(PauseKey);
      }
    } else if (holders.delete(who) && holders.size === 0 && heldByPanels) {
      heldByPanels = false;
      if (live) queue(PauseKey);
    }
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

  // The sound starts at the first key or touch, as browsers allow.
  function startSound() {
    if (live) mukhaSound.start(() => live && _mukha_audio_started());
  }

  function setSound(v, m) {
    volume = v;
    muted = m;
    if (live) _mukha_set_sound(volume, muted ? 1 : 0);
    $('mute').textContent = muted ? 'Sound on' : 'Mute';
    $('mute').setAttribute('aria-pressed', muted ? 'true' : 'false');
    $('volume').value = String(volume);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  // F12: the Screen as a 320x200 PNG, whatever size it is shown at.
  function saveScreenshot() {
    if (canvas.hidden || !live) return;
    const p = _mukha_screen_rgba();
    const shot = document.createElement('canvas');
    shot.width = 320;
    shot.height = 200;
    shot.getContext('2d').putImageData(
        new ImageData(new Uint8ClampedArray(HEAPU8.buffer.slice(p, p + 320 * 200 * 4)), 320, 200), 0, 0);
    const two = (n) => String(n).padStart(2, '0');
    const d = new Date();
    const name = 'mukha-' + d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' +
                 two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds()) + '.png';
    shot.toBlob((blob) => {
      if (!blob) return;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  }

  // --- start and end ---

  // Shows what the page has to say in place of the game, with a button to start again (and
  // one to start without the address's parameters when they were at fault), focused so that
  // Enter or Space presses it.
  function showEnd(banner, problems, plain) {
    canvas.hidden = true;
    if (banner.length) {
      $('banner').textContent = banner.join('\n');
      $('banner').hidden = false;
    }
    if (problems.length) {
      $('error').textContent = problems.join('\n');
      $('error').hidden = false;
    }
    $('plain').hidden = !plain;
    $('end').hidden = false;
    $('restart').focus();
  }

  function setUp() {
    canvas = $('screen');
    // Desynchronized: the canvas is drawn to the screen without waiting for the page's next
    // frame to be composited, as a game's window is (which halves what a frame costs the
    // browser without a GPU).
    context = canvas.getContext('2d', {alpha: false, desynchronized: true});
    mukhaInput.setUp({
      queueKey(key, code) {
        startSound();
        if (running) queue(KeyEvent, key + '\n' + code);
      },
      pause: () => running && queue(PauseKey),
      hotKey(name) {
        startSound();
        if (name === 'fullscreen') toggleFullscreen();
        if (name === 'screenshot') saveScreenshot();
        if (name === 'mute') {
          setSound(volume, !muted);
          store();
        }
        if (name === 'pause') queue(PauseKey);
      },
      // A key or a gamepad: the touch controls make way for the picture.
      used(kind) {
        mukhaTouch.hide();
        if (kind === 'key') startSound();
      },
      // While the runs' panel is open, the keys are the panel's.
      running: () => running && !mukhaRuns.isOpen(),
    });
    mukhaTouch.setUp();
    mukhaKeys.setUp({hold: (on) => hold('keys', on)});
    mukhaRuns.setUp({
      live: () => live,
      hold: (on) => hold('runs', on),
    });
    window.addEventListener('pointerdown', (e) => {
      startSound();
      if (e.pointerType === 'touch' && running) mukhaTouch.show();
    });
    document.addEventListener('visibilitychange', () => queue(document.hidden ? Hidden : Visible));
    window.addEventListener('blur', () => queue(Blurred));
    window.addEventListener('focus', () => queue(Focused));
    const button = (id, action) => $(id).addEventListener('click', (e) => {
      startSound();
      action();
      // After a click (not a key), the keys go to the game again rather than the button.
      if (e.detail !== 0) e.currentTarget.blur();
    });
    button('mute', () => {
      setSound(volume, !muted);
      store();
    });
    button('fullscreen', toggleFullscreen);
    $('restart').addEventListener('click', () => location.reload());
    $('plain').addEventListener('click', () => location.assign(location.pathname));
    $('volume').addEventListener('input', (e) => {
      setSound(Number(e.target.value), muted);
      store();
    });
    mukhaLayout.setUp();
  }

  // The files the address names, fetched into the program's file system before it starts.
  function fetchFiles(fetches) {
    for (const f of fetches) {
      addRunDependency('fetch ' + f.file);
      fetch(f.url).then((r) => {
        if (!r.ok) throw new Error('cannot fetch it (HTTP ' + r.status + ')');
        return r.arrayBuffer();
      }).then((bytes) => {
        FS.writeFile(f.file, new Uint8Array(bytes));
        removeRunDependency('fetch ' + f.file);
      }).catch((e) => {
        running = false;
        showEnd([], [f.name + '=' + f.url + ': ' + (e.message.startsWith('cannot') ? e.message
                                                         : 'cannot fetch it')], true);
      });
    }
  }

  // A new version of the site, fetched by its service worker during an earlier visit, takes
  // over when the page loads, before the program starts: never in the middle of a game.
  function offline() {
    if (!('serviceWorker' in navigator)) return;
    addRunDependency('service worker');
    let waited = false;
    const go = () => {
      if (!waited) {
        waited = true;
        removeRunDependency('service worker');
      }
    };
    navigator.serviceWorker.getRegistration().then((registration) => {
      if (registration && registration.waiting && navigator.serviceWorker.controller) {
        navigator.serviceWorker.addEventListener('controllerchange', () => location.reload());
        registration.waiting.postMessage('take over');
        setTimeout(go, 3000);  // a worker that does not answer: this version plays
        return;
      }
      go();
    }).catch(go);
  }

  // The site's service worker, registered once the page has loaded, so that filling its
  // cache never slows the start.
  function register() {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    const go = () => navigator.serviceWorker.register('sw.js').then((registration) => {
      window.mukha.offline = registration;
    }).catch(() => {});
    if (document.readyState === 'complete') {
      go();
    } else {
      window.addEventListener('load', go);
    }
  }

  setUp();
  if (location.protocol === 'file:') {
    // Browsers load WebAssembly only from a server.
    Module['noInitialRun'] = true;
    Module['instantiateWasm'] = () => ({});
    showEnd([], ['This page must be served by a web server: browsers load its WebAssembly only',
                 'from one. Run scripts/web.sh --serve and open http://127.0.0.1:8000/, or serve',
                 'the folder ' + decodeURI(location.pathname.replace(/[^/]*$/, '')) + ' with any web server.'], false);
    $('restart').hidden = true;
  } else {
    line = mukhaAddress.commandLine(location.search, stored());
    if (line.error) {
      Module['noInitialRun'] = true;
      showEnd([], [line.error], true);
    } else {
      running = true;
      // A recording dropped on the page, or chosen in the runs' panel, plays on the plain page.
      const toPlay = mukhaRuns.takePlay();
      const playing = toPlay && line.params.length === 0;
      if (playing) line.args.push('--play', toPlay.file);
      Module['arguments'] = line.args;
      Module['preRun'] = [() => {
        if (line.script !== null) FS.writeFile(mukhaAddress.ScriptName, line.script);
        if (playing) FS.writeFile(toPlay.file, toPlay.bytes);
        fetchFiles(line.fetches);
        offline();
        addRunDependency('runs');
        mukhaRuns.load(() => removeRunDependency('runs'));
        if (document.hidden) queue(Hidden);
      }];
      // Before the program starts, nothing runs: the runs not verified yet are now.
      Module['onRuntimeInitialized'] = () => {
        const verdict = mukhaRuns.started(playing ? toPlay : null);
        if (!verdict) return;
        const said = verdict.code !== 0 ? [verdict.message]
                   : verdict.games.length ? verdict.games.map((g, i) => 'game ' + (i + 1) + ': ' + g.line)
                   : ['no game played'];
        $('runline').textContent = 'Playing ' + toPlay.name + ': ' + said.join('; ');
        $('runline').title = $('runline').textContent;
        window.mukha.played = verdict;
      };
    }
  }
  register();
  Module['print'] = (text) => output.push(text);
  Module['printErr'] = (text) => {
    errors.push(text);
    console.error(text);
  };

  // The test and measurement hooks.
  window.mukha = {
    firstFrameMs: null,
    ended: null,
    // The state the run ended in, as a recording would hold it: in today's digest (`now`)
    // and in the first format's (`first`).
    stateHash: null,
    offline: null,    // the service worker's registration
    played: null,     // what verifying a recording dropped on the page found
    runs: () => mukhaRuns.runs(),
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
    checkerboard: () => live && _mukha_test_checkerboard(),
    audio: () => mukhaSound.audio(),
    startSound,
  };

  return {
    live: () => live,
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
        // For a tick: timers count whole milliseconds, drop the fraction and fire up to a
        // millisecond late. So the timer is set a millisecond short (rounded up, so that it
        // is never more than that early), and message hops wait out the rest: they end the
        // wait in a message task, not a timer's, so the browser does not hold the program's
        // next timer back to 4 ms as one nested in timers. A timer at the deadline stays set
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
    // The host's pixels (width x height, R G B A bytes) onto the canvas, only the
    // rectangles given (x, y, width, height each).
    put(pixels, width, height, rects, count) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        image = null;
      }
      if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== pixels) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
      }
      const r = HEAP32.subarray(rects >> 2, (rects >> 2) + 4 * count);
      for (let i = 0; i < count; ++i) {
        context.putImageData(image, 0, 0, r[4 * i], r[4 * i + 1], r[4 * i + 2], r[4 * i + 3]);
      }
      if (window.mukha.firstFrameMs === null) window.mukha.firstFrameMs = performance.now();
    },
    setDisplay(graphics) {
      canvas.hidden = !graphics;
      if (graphics) mukhaLayout.fit();
    },
    setPaused(on) {
      paused = on !== 0;
      document.title = paused ? 'mukha (paused)' : 'mukha';
      $('pause-button').setAttribute('aria-pressed', paused ? 'true' : 'false');
    },
    // The host is made: from now on it may be called.
    hostReady(v, m) {
      live = true;
      setSound(v, m !== 0);
      mukhaLayout.fit();
    },
    programEnd(code, hash, firstHash) {
      running = false;
      live = false;
      mukhaInput.stop();
      mukhaTouch.hide();
      mukhaSound.close();
      const hex = (words) => words.map((n) => (n >>> 0).toString(16).padStart(8, '0')).join('');
      window.mukha.stateHash = {now: hex(hash), first: hex(firstHash)};
      const params = line ? line.params : [];
      showEnd(output, errors.map((e) => mukhaAddress.explain(e, params)), code === 2 && params.length > 0);
      window.mukha.ended = code;
    },
  };
})();
