// Keys, and the controls that stand for them. The keyboard's events go to the program as
// they are (their `key` and `code`), unless the player's map of keys binds them: a key of the
// map presses its action, one of the page's own actions (pause, fullscreen, mute, screenshot)
// or a game's action, which queues the key it stands for, so that a recording never depends
// on the map or the device. The touch controls and the gamepads press actions too. The map
// goes by `event.code`, the key's place, so that it holds on every layout; it is kept in the
// browser's storage, and the keys dialog (keys.js) changes it.
var mukhaInput = (function () {
  'use strict';

  // The key each of the game's actions stands for, as a KeyboardEvent would give it.
  const ActionKeys = {
    up: ['ArrowUp', 'ArrowUp'], down: ['ArrowDown', 'ArrowDown'],
    left: ['ArrowLeft', 'ArrowLeft'], right: ['ArrowRight', 'ArrowRight'],
    fire: [' ', 'Space'], enter: ['Enter', 'Enter'], escape: ['Escape', 'Escape'],
  };
  // The page's own actions, which its hooks answer.
  const PageActions = ['pause', 'fullscreen', 'mute', 'screenshot'];
  const Actions = Object.keys(ActionKeys).concat(PageActions);
  // The keys as designed, by `event.code`, with the modifiers a key needs before it
  // ("Alt+Enter"). (The capitals H, K, M and P, which the game reads as the arrows, are
  // characters, typed as any other is.)
  const DefaultKeys = {
    up: ['ArrowUp', 'Numpad8'], down: ['ArrowDown', 'Numpad2'],
    left: ['ArrowLeft', 'Numpad4'], right: ['ArrowRight', 'Numpad6'],
    fire: ['Space'], enter: ['Enter', 'NumpadEnter'], escape: ['Escape'], pause: ['Pause'],
    fullscreen: ['F11', 'Alt+Enter', 'Alt+NumpadEnter'], mute: ['F10'], screenshot: ['F12'],
  };
  const Modifiers = ['Ctrl', 'Alt', 'Shift'];
  const Binding = /^((Ctrl|Alt|Shift)\+)*[A-Za-z][A-Za-z0-9]*$/;
  const Stored = 'mukha.keys';

  const copy = (map) => Object.fromEntries(Actions.map((a) => [a, map[a].slice()]));
  let keyMap = copy(DefaultKeys);
  // The keys of the default map: one the player's map gives to no action does nothing.
  const defaultCodes = new Set(Object.values(DefaultKeys).flat().map((b) => b.split('+').pop()));

  // A binding's modifiers and key code.
  function parts(binding) {
    const names = binding.split('+');
    return {code: names.pop(), mods: names};
  }

  // "Left Ctrl", "Alt+Enter", "Keypad 8": a binding as the desktop's settings file names it.
  const Names = {
    ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right', Escape: 'Esc',
    NumpadEnter: 'Keypad Enter', NumpadAdd: 'Keypad +', NumpadSubtract: 'Keypad -',
    NumpadMultiply: 'Keypad *', NumpadDivide: 'Keypad /', NumpadDecimal: 'Keypad .',
    ControlLeft: 'Left Ctrl', ControlRight: 'Right Ctrl', ShiftLeft: 'Left Shift',
    ShiftRight: 'Right Shift', AltLeft: 'Left Alt', AltRight: 'Right Alt', MetaLeft: 'Left GUI',
    MetaRight: 'Right GUI', CapsLock: 'Caps Lock', Equal: 'Equals', BracketLeft: 'Left Bracket',
    BracketRight: 'Right Bracket', Quote: 'Apostrophe', Backquote: 'Grave',
    IntlBackslash: 'Non-US Backslash', PageUp: 'Page Up', PageDown: 'Page Down',
    PrintScreen: 'Print Screen', ScrollLock: 'Scroll Lock', NumLock: 'Num Lock',
    ContextMenu: 'Menu',
  };
  function keyName(binding) {
    const {code, mods} = parts(binding);
    const m = /^(?:Key([A-Z])|Digit([0-9])|Numpad([0-9]))$/.exec(code);
    const name = m ? (m[1] || m[2] || 'Keypad ' + m[3]) : Names[code] || code;
    return mods.map((mod) => mod + '+').join('') + name;
  }
  // The names as a sentence says them: "Up", "Up and Keypad 8", "A, B and C".
  function said(bindings) {
    const names = bindings.map(keyName);
    return names.length < 2 ? names.join('') : names.slice(0, -1).join(', ') + ' and ' + names[names.length - 1];
  }

  // The action a keydown presses: of the bindings of its key whose modifiers are all held,
  // the one that needs the most (Alt+Enter before Enter); a binding without modifiers takes
  // the key whatever is held.
  function actionFor(e) {
    const held = {Ctrl: e.ctrlKey, Alt: e.altKey && !e.getModifierState('AltGraph'), Shift: e.shiftKey};
    let found = null, needs = -1;
    for (const action of Actions) {
      for (const binding of keyMap[action]) {
        const {code, mods} = parts(binding);
        if (code !== e.code || !mods.every((mod) => held[mod]) || mods.length <= needs) continue;
        found = action;
        needs = mods.length;
      }
    }
    return found;
  }

  const holder = (binding) => Actions.find((a) => keyMap[a].includes(binding)) || null;

  // Gives `action` the keys `bindings` in place of its own, taking each from the action that
  // had it; an action left with none gets back those of its defaults that are free. Returns
  // what was taken from whom, as the desktop's settings file says it, or ''.
  function give(action, bindings) {
    const notes = [], emptied = [];
    for (const other of Actions) {
      if (other === action) continue;
      const taken = keyMap[other].filter((b) => bindings.includes(b));
      if (!taken.length) continue;
      keyMap[other] = keyMap[other].filter((b) => !bindings.includes(b));
      const one = taken.length === 1;
      notes.push(said(taken) + (one ? ' was ' : ' were ') + other + "'s key" + (one ? ' and is ' : 's and are ') +
                 action + "'s now");
      if (!keyMap[other].length) emptied.push(other);
    }
    keyMap[action] = bindings.slice();
    let text = notes.join('; ');
    for (const other of emptied) {
      keyMap[other] = DefaultKeys[other].filter((b) => !holder(b));
      text += '; ' + other + (keyMap[other].length ? ' gets back ' + said(keyMap[other]) : ' has no key left');
    }
    return text;
  }

  function load() {
    try {
      const stored = JSON.parse(localStorage.getItem(Stored) || 'null');
      if (!stored || typeof stored !== 'object') return;
      for (const action of Actions) {
        const list = stored[action];
        if (!Array.isArray(list)) continue;
        const bindings = [...new Set(list.filter((b) => typeof b === 'string' && Binding.test(b)))];
        if (bindings.length) give(action, bindings);
      }
    } catch (e) { /* storage refused or spoilt: the defaults */ }
  }

  function store() {
    try {
      localStorage.setItem(Stored, JSON.stringify(keyMap));
    } catch (e) { /* storage refused: not kept */ }
  }

  // The keys dialog, while it is open, takes every key first.
  let capture = null;
  // The modifier keys held that the map binds (fire on Left Ctrl), which leave the keys
  // pressed with them to the game rather than to the browser's shortcuts.
  const boundModifiers = new Set();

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
    if (held.has(source) || !(action in ActionKeys || action === 'pause')) return;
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

  // Whether Ctrl, Meta or Alt is held for the browser's sake: not as a key the map binds.
  function browserModifier(e) {
    const bound = (side) => boundModifiers.has(side + 'Left') || boundModifiers.has(side + 'Right');
    return (e.ctrlKey && !bound('Control')) || (e.metaKey && !bound('Meta')) ||
           (e.altKey && !e.getModifierState('AltGraph') && !bound('Alt'));
  }

  function onKeyDown(e) {
    hooks.used('key');
    if (capture) {
      capture(e);
      return;
    }
    const action = actionFor(e);
    if (action && /^(Control|Meta|Alt)(Left|Right)$/.test(e.code)) boundModifiers.add(e.code);
    if (action && !(action in ActionKeys)) {
      e.preventDefault();
      if (!e.repeat) hooks.hotKey(action);
      return;
    }
    // The browser's own shortcuts stay the browser's; Alt with a letter types nothing on a
    // PC (AltGr does). Once the program has ended the page is a plain page.
    if (browserModifier(e)) return;
    if (!hooks.running() || controlTakes(e)) return;
    if (action) {
      e.preventDefault();
      hooks.queueKey(ActionKeys[action][0], ActionKeys[action][1]);
      return;
    }
    // A key of the default map that the player's map gives to no action does nothing.
    if (defaultCodes.has(e.code)) {
      e.preventDefault();
      return;
    }
    if (!/^F[1-9]$/.test(e.key)) e.preventDefault();  // the arrows and Space never scroll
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
    // The map of keys, for the keys dialog.
    keys: {
      Actions,
      map: () => copy(keyMap),
      name: keyName,
      // Gives `action` the key `binding`, in place of its keys or (`add`) beside them, and
      // keeps the map; returns what was taken from whom, or ''.
      give(action, binding, add) {
        const note = give(action, add ? [...new Set(keyMap[action].concat([binding]))] : [binding]);
        store();
        return note;
      },
      restore() {
        keyMap = copy(DefaultKeys);
        store();
      },
      // While set, `fn` takes every keydown before the map.
      setCapture(fn) {
        capture = fn;
      },
    },
    setUp(h) {
      hooks = h;
      load();
      window.addEventListener('keydown', onKeyDown);
      window.addEventListener('keyup', (e) => {
        boundModifiers.delete(e.code);
        if (capture) return;
        if (hooks.running() && (e.key === ' ' || e.key === 'Enter') && !controlTakes(e)) e.preventDefault();
      });
      window.addEventListener('blur', () => boundModifiers.clear());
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
