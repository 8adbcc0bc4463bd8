// Keys, and the controls that stand for them. The keyboard's events go to the program as
// they are (their `key` and `code`); the page answers its hot keys itself. The touch
// controls and the gamepads press actions (up, down, left, right, fire, enter, escape,
// pause), each of which presses a key of the keyboard for now, so that a recording never
// depends on the device; a map of the player's keys can stand between the two later.
var mukhaInput = (function () {
  'use strict';

  // Each action's key, as a KeyboardEvent would give it; pause is the host's own.
  const ActionKeys = {
    up: ['ArrowUp', 'ArrowUp'], down: ['ArrowDown', 'ArrowDown'],
    left: ['ArrowLeft', 'ArrowLeft'], right: ['ArrowRight', 'ArrowRight'],
    fire: [' ', 'Space'], enter: ['Enter', 'Enter'], escape: ['Escape', 'Escape'],
    pause: null,
  };
  // A held control repeats its action 20 times a second after a quarter of a second.
  const RepeatDelayMs = 250, RepeatMs = 50;
  // Gamepads in the standard layout, as on the desktop: d-pad or left stick = arrows,
  // south = fire (Space), west = Enter, east or Back = Esc, Start = pause.
  const PadButtons = {12: 'up', 13: 'down', 14: 'left', 15: 'right', 0: 'fire', 2: 'enter',
                      1: 'escape', 8: 'escape', 9: 'pause'};
  // Read every 16 ms while a pad is there; looked for once a second otherwise (each look wakes
  // the page, which is most of what the menu costs).
  const PadPollMs = 16, PadLookMs = 1000;

  let hooks = null;  // {queueKey(key, code), pause(), hotKey(name), used(kind)}
  const held = new Map();  // source -> timer of its repeat

  function act(action) {
    const key = ActionKeys[action];
    if (key) {
      hooks.queueKey(key[0], key[1]);
    } else if (action === 'pause') {
      hooks.pause();
    }
  }

  // A control (`source`, unique to it) presses `action`, until released.
  function press(source, action) {
    if (held.has(source) || !(action in ActionKeys)) return;
    act(action);
    if (action === 'pause') {
      held.set(source, null);
      return;
    }
    const repeat = () => {
      act(action);
      held.set(source, setTimeout(repeat, RepeatMs));
    };
    held.set(source, setTimeout(repeat, RepeatDelayMs));
  }

  function release(source) {
    if (!held.has(source)) return;
    clearTimeout(held.get(source));
    held.delete(source);
  }

  // --- the keyboard ---

  // Which of the page's own keys an event is.
  function hotKey(e) {
    if (e.key === 'F11' || (e.key === 'Enter' && e.altKey)) return 'fullscreen';
    if (e.key === 'F12') return 'screenshot';
    if (e.key === 'F10') return 'mute';
    if (e.key === 'Pause') return 'pause';
    return null;
  }

  // Whether a focused control of the page takes the key: Enter and Space press a button,
  // the arrows move the volume; Tab moves between them.
  function controlTakes(e) {
    const focused = document.activeElement;
    if (e.key === 'Tab') return true;
    if (!focused || focused === document.body) return false;
    if (focused.tagName === 'BUTTON') return e.key === 'Enter' || e.key === ' ';
    if (focused.tagName === 'INPUT') return e.key.startsWith('Arrow') || /^(Home|End|Page)/.test(e.key);
    return false;
  }

  function onKeyDown(e) {
    hooks.used('key');
    const hot = hotKey(e);
    if (hot) {
      e.preventDefault();
      if (!e.repeat) hooks.hotKey(hot);
      return;
    }
    // The browser's own shortcuts stay the browser's; Alt with a letter types nothing on a
    // PC (AltGr does). Once the program has ended the page is a plain page.
    if (e.ctrlKey || e.metaKey || (e.altKey && !e.getModifierState('AltGraph'))) return;
    if (!hooks.running() || controlTakes(e)) return;
    if (!/^F[1-9]$/.test(e.key)) e.preventDefault();  // arrows and Space never scroll
    hooks.queueKey(e.key, e.code);
  }

  // --- gamepads ---

  let padTimer = null, padEvery = 0;

  function pollPads() {
    const pads = navigator.getGamepads ? Array.from(navigator.getGamepads()).filter((p) => p) : [];
    const down = new Map();
    for (const pad of pads) {
      if (pad.mapping !== 'standard' && pad.mapping !== '') continue;
      for (const index of Object.keys(PadButtons)) {
        const b = pad.buttons[index];
        if (b && b.pressed) down.set('pad' + pad.index + ':' + index, PadButtons[index]);
      }
      // The stick presses at half way and lets go below 0.3, so it does not chatter.
      const axis = (n, minus, plus) => {
        const v = pad.axes[n] || 0;
        for (const sign of [-1, 1]) {
          const action = sign < 0 ? minus : plus;
          const id = 'pad' + pad.index + ':axis' + n + action;
          if (sign * v >= 0.5 || (held.has(id) && sign * v > 0.3)) down.set(id, action);
        }
      };
      axis(0, 'left', 'right');
      axis(1, 'up', 'down');
    }
    for (const id of Array.from(held.keys())) {
      if (id.startsWith('pad') && !down.has(id)) release(id);
    }
    for (const id of down.keys()) {
      if (!held.has(id)) {
        hooks.used('pad');
        if (hooks.running()) press(id, down.get(id));
      }
    }
    // A pad connected before the page opened works without waiting for its event.
    schedulePads(pads.length ? PadPollMs : PadLookMs);
  }

  function schedulePads(every) {
    if (padTimer !== null && every === padEvery) return;
    clearInterval(padTimer);
    padEvery = every;
    padTimer = setInterval(pollPads, every);
  }

  return {
    ActionKeys,
    press, release,
    setUp(h) {
      hooks = h;
      window.addEventListener('keydown', onKeyDown);
      window.addEventListener('keyup', (e) => {
        if (hooks.running() && (e.key === ' ' || e.key === 'Enter') && !controlTakes(e)) e.preventDefault();
      });
      window.addEventListener('gamepadconnected', () => schedulePads(PadPollMs));
      schedulePads(PadLookMs);
    },
    // After the end: nothing is held or read any more.
    stop() {
      for (const id of Array.from(held.keys())) release(id);
      clearInterval(padTimer);
      padTimer = null;
    },
  };
})();
