// The touch controls: an 8-way pad and the buttons fire, Enter, Esc and pause, drawn by the
// page beside the picture. Each control follows its own pointer, so that a thumb can hold a
// direction while the other fires; a direction is an arc of 135 degrees, so that the arcs
// overlap by 45 degrees at the diagonals, which press two directions; sliding off a button
// lets it go. They press actions (mukhaInput). They appear at the first touch and go when a
// key or a gamepad is used; the hand they are laid out for and their size are kept in the
// browser's storage.
var mukhaTouch = (function () {
  'use strict';

  const Sizes = {small: 0.8, medium: 1, large: 1.25};
  const DeadZone = 0.2;  // of the pad's radius: no direction
  const $ = (id) => document.getElementById(id);

  let settings = {hand: 'right', size: 'medium'};
  let shown = false;
  let padPointer = null;
  const padHeld = new Set();

  function load() {
    try {
      const hand = localStorage.getItem('mukha.touch.hand');
      const size = localStorage.getItem('mukha.touch.size');
      if (hand === 'left' || hand === 'right') settings.hand = hand;
      if (size in Sizes) settings.size = size;
    } catch (e) { /* storage refused: the defaults */ }
  }

  function store() {
    try {
      localStorage.setItem('mukha.touch.hand', settings.hand);
      localStorage.setItem('mukha.touch.size', settings.size);
    } catch (e) { /* storage refused: not kept */ }
  }

  function apply() {
    $('hand').textContent = settings.hand === 'left' ? 'Left hand' : 'Right hand';
    $('hand').setAttribute('aria-pressed', settings.hand === 'left' ? 'true' : 'false');
    $('size').textContent = 'Size ' + settings.size[0].toUpperCase();
    $('size').setAttribute('aria-label', 'Size of the touch controls: ' + settings.size);
    mukhaLayout.setTouch({shown, left: settings.hand === 'left', scale: Sizes[settings.size]});
    document.body.classList.toggle('touching', shown);
  }

  // The directions a point of the pad presses, by its angle from the pad's centre.
  function directions(pad, x, y) {
    const r = pad.getBoundingClientRect();
    const dx = x - (r.left + r.width / 2), dy = y - (r.top + r.height / 2);
    const found = new Set();
    if (Math.hypot(dx, dy) < DeadZone * r.width / 2) return found;
    const angle = Math.atan2(dy, dx) * 180 / Math.PI;  // 0 right, 90 down
    if (Math.abs(angle) < 67.5) found.add('right');
    if (Math.abs(angle) > 112.5) found.add('left');
    if (angle > 22.5 && angle < 157.5) found.add('down');
    if (angle < -22.5 && angle > -157.5) found.add('up');
    return found;
  }

  function holdPad(now) {
    for (const d of Array.from(padHeld)) {
      if (!now.has(d)) {
        padHeld.delete(d);
        mukhaInput.release('touch:' + d);
      }
    }
    for (const d of now) {
      if (!padHeld.has(d)) {
        padHeld.add(d);
        mukhaInput.press('touch:' + d, d);
      }
    }
    for (const d of ['up', 'down', 'left', 'right']) $('pad').classList.toggle(d, padHeld.has(d));
  }

  function setUpPad() {
    const pad = $('pad');
    pad.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      if (padPointer !== null) return;
      padPointer = e.pointerId;
      pad.setPointerCapture(e.pointerId);
      holdPad(directions(pad, e.clientX, e.clientY));
    });
    pad.addEventListener('pointermove', (e) => {
      if (e.pointerId === padPointer) holdPad(directions(pad, e.clientX, e.clientY));
    });
    const end = (e) => {
      if (e.pointerId !== padPointer) return;
      padPointer = null;
      holdPad(new Set());
    };
    pad.addEventListener('pointerup', end);
    pad.addEventListener('pointercancel', end);
    pad.addEventListener('lostpointercapture', end);
  }

  function setUpButton(button) {
    const action = button.dataset.action;
    const pointers = new Set();
    const source = 'touch:' + action;
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      // A touch captures its pointer; let it go, so that sliding off the button ends it.
      if (button.hasPointerCapture(e.pointerId)) button.releasePointerCapture(e.pointerId);
      pointers.add(e.pointerId);
      button.classList.add('held');
      mukhaInput.press(source, action);
    });
    const end = (e) => {
      if (!pointers.delete(e.pointerId) || pointers.size) return;
      button.classList.remove('held');
      mukhaInput.release(source);
    };
    for (const kind of ['pointerup', 'pointercancel', 'pointerleave']) button.addEventListener(kind, end);
    // Pressed from the keyboard (Tab, then Enter or Space).
    button.addEventListener('click', (e) => {
      if (e.detail !== 0) return;
      mukhaInput.press(source, action);
      mukhaInput.release(source);
    });
  }

  return {
    setUp() {
      load();
      setUpPad();
      for (const button of document.querySelectorAll('#buttons button')) setUpButton(button);
      // No long-press menu, no selection on the controls.
      $('touch').addEventListener('contextmenu', (e) => e.preventDefault());
      $('hand').addEventListener('click', () => {
        settings.hand = settings.hand === 'left' ? 'right' : 'left';
        store();
        apply();
      });
      $('size').addEventListener('click', () => {
        const names = Object.keys(Sizes);
        settings.size = names[(names.indexOf(settings.size) + 1) % names.length];
        store();
        apply();
      });
      apply();
    },
    show() {
      if (shown) return;
      shown = true;
      apply();
    },
    hide() {
      if (!shown) return;
      shown = false;
      padPointer = null;
      holdPad(new Set());
      apply();
    },
    shown: () => shown,
  };
})();
