// The keys dialog: each action with its keys, a button to give it another key in place of
// its own ("press a key for fire") and one to add a key beside them, and one to restore the
// defaults. It is a modal dialog of the page, opened from the bar and worked by the keyboard
// alone: Tab moves between its buttons, Enter presses one, Esc closes it (or, while it waits
// for a key, stops waiting). The game is paused while it is open. A key taken from another
// action is taken as the desktop's settings file takes it, and the dialog says so.
var mukhaKeys = (function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  // The keys that work the dialog itself; they cannot be given to an action here.
  const DialogKeys = new Set(['Tab', 'Escape']);
  const ModifierCode = /^(Control|Shift|Alt|Meta)(Left|Right)$|^AltGraph$/;

  let hooks = null;  // {hold(on): pause the game while the dialog is open, or let it go}
  let waiting = null;  // {action, add}: the action that the next key goes to
  let justGiven = null;  // the key just given, whose release must not press a button
  let modifier = null;  // a modifier key held down while waiting, given if let go alone

  function say(text) {
    $('keys-note').textContent = text;
  }

  // The table anew, the focus kept on the button that had it.
  function fill() {
    const keys = mukhaInput.keys, map = keys.map();
    const body = $('keys-table').tBodies[0];
    const had = body.contains(document.activeElement) ? document.activeElement.dataset : null;
    const kept = had && {action: had.action, how: had.how};
    body.textContent = '';
    for (const action of keys.Actions) {
      const row = body.insertRow();
      const name = document.createElement('th');
      name.scope = 'row';
      name.textContent = action;
      row.appendChild(name);
      const names = row.insertCell();
      names.className = 'names';
      names.id = 'keys-of-' + action;
      names.textContent = waiting && waiting.action === action
          ? 'press a key for ' + action
          : map[action].map(keys.name).join(', ') || '(none)';
      const buttons = row.insertCell();
      for (const how of ['change', 'add']) {
        const label = how === 'change' ? 'Change' : 'Add';
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = label;
        button.dataset.action = action;
        button.dataset.how = how;
        button.setAttribute('aria-label', (how === 'change' ? 'Change the keys of ' : 'Add a key for ') + action);
        buttons.appendChild(button);
        if (kept && kept.action === action && kept.how === how) button.focus();
      }
    }
  }

  // Waits for the key to give `action`. The keydown of an Enter that pressed the button has
  // gone by already (a button is pressed after its key's keydown, or at a Space's keyup).
  function wait(action, add) {
    waiting = {action, add};
    modifier = null;
    fill();
    say('Press a key for ' + action + ' (Esc: keep its keys)');
  }

  function stopWaiting(text) {
    waiting = null;
    fill();
    say(text);
  }

  // Gives the action waited for the key `binding` ("Ctrl+KeyF", "ControlLeft").
  function giveKey(binding, code) {
    const given = waiting;
    const taken = mukhaInput.keys.give(given.action, binding, given.add);
    waiting = null;
    modifier = null;
    justGiven = code;
    fill();
    say(taken || mukhaInput.keys.name(binding) + ' is ' + given.action + "'s now");
  }

  // Every keydown while the dialog is open: a key for the action waited for, or the
  // dialog's own keys. A modifier key is given on its release, unless a key was pressed
  // with it: Ctrl and F give Ctrl+F, Ctrl alone Left Ctrl.
  function onKey(e) {
    if (!waiting) return;  // Tab, Enter, Space and Esc work the dialog
    if (e.code === 'Escape') {
      // Still waiting when the dialog hears the Esc as its cancel, which it then refuses.
      e.preventDefault();
      const kept = waiting.action;
      setTimeout(() => stopWaiting(kept + ' keeps its keys'), 0);
      return;
    }
    if (DialogKeys.has(e.code)) {
      stopWaiting('');
      return;  // Tab moves on
    }
    e.preventDefault();
    if (e.repeat || !e.code) return;
    if (ModifierCode.test(e.code)) {
      modifier = e.code;
      return;
    }
    const mods = (e.ctrlKey ? 'Ctrl+' : '') +
        (e.altKey && !e.getModifierState('AltGraph') ? 'Alt+' : '') + (e.shiftKey ? 'Shift+' : '');
    giveKey(mods + e.code, e.code);
  }

  // A modifier key let go with no key pressed since it went down is the key given.
  function onKeyUp(e) {
    if (waiting && modifier === e.code) {
      e.preventDefault();
      giveKey(e.code, null);
      return;
    }
    if (modifier === e.code) modifier = null;
    // Space presses a focused button as it is let go: not the Space just given to an action.
    if (e.code !== justGiven) return;
    justGiven = null;
    e.preventDefault();
  }

  function open() {
    const dialog = $('keys');
    if (dialog.open) return;
    waiting = null;
    fill();
    say('');
    mukhaInput.keys.setCapture(onKey);
    hooks.hold(true);
    dialog.showModal();
  }

  function closed() {
    waiting = null;
    mukhaInput.keys.setCapture(null);
    hooks.hold(false);
    // The keys go to the game again, not to the bar's button.
    if (document.activeElement) document.activeElement.blur();
  }

  return {
    setUp(h) {
      hooks = h;
      const dialog = $('keys');
      $('keys-button').addEventListener('click', open);
      $('keys-close').addEventListener('click', () => dialog.close());
      $('keys-defaults').addEventListener('click', () => {
        mukhaInput.keys.restore();
        waiting = null;
        fill();
        say('The default keys are back');
      });
      $('keys-table').addEventListener('click', (e) => {
        const button = e.target.closest('button');
        if (button) wait(button.dataset.action, button.dataset.how === 'add');
      });
      // Esc while waiting for a key keeps the dialog open.
      dialog.addEventListener('cancel', (e) => {
        if (waiting) e.preventDefault();
      });
      dialog.addEventListener('close', closed);
      dialog.addEventListener('keyup', onKeyUp);
    },
    open,
    isOpen: () => $('keys').open,
  };
})();
