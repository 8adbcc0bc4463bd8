// The keys dialog, worked by the keyboard alone: a key given to fire fires in a game, Space
// no longer does, the map outlives a reload, a key taken from another action is said, and
// the defaults come back.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { siteInBrowser, waitForFly, waitForTick } from './support.mjs';

const web = siteInBrowser();

const focused = (page) => page.evaluate(() =>
  document.activeElement.getAttribute('aria-label') || document.activeElement.id);

// Tab until the control named `name` (its label or id) has the focus.
async function tabTo(page, name) {
  for (let i = 0; i < 40 && await focused(page) !== name; ++i) await page.keyboard.press('Tab');
  assert.equal(await focused(page), name);
}

// Opens the dialog from the bar by the keyboard.
async function openDialog(page) {
  await tabTo(page, 'keys-button');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#keys[open]');
}

const keysOf = (page, action) => page.textContent('#keys-of-' + action);

// Skips the title with Esc and starts a game with Enter; returns once the fly has risen.
async function startGame(page) {
  await waitForTick(page, 30);
  await page.keyboard.press('Escape');
  await waitForTick(page, 224);
  await page.keyboard.press('Enter');
  await waitForFly(page);
}

// The status bar's ammunition, as its pixels.
const ammo = (page) => page.evaluate(() => {
  const s = window.mukha.screen(), out = [];
  for (let y = 9; y < 20; ++y) for (let x = 150; x < 190; ++x) out.push(s[y * 320 + x]);
  return out.join(',');
});

// Whether pressing `key` (a key, or the fire action as a touch control presses it) fires:
// the ammunition changes within a second and a half.
async function fires(page, key) {
  const before = await ammo(page);
  if (key === 'the fire action') {
    await page.evaluate(() => {
      mukhaInput.press('test', 'fire');
      mukhaInput.release('test');
    });
  } else {
    await page.keyboard.press(key);
  }
  for (let i = 0; i < 30; ++i) {
    await page.waitForTimeout(50);
    if (await ammo(page) !== before) return true;
  }
  return false;
}

describe('the keys dialog', {concurrency: true}, () => {
  test('Z given to fire fires in a game instead of Space, after a reload too; the defaults come back', async () => {
    const page = await web.open('seed=1');
    await waitForTick(page, 2);
    await openDialog(page);
    // The game waits while the dialog is open.
    await page.waitForFunction(() => document.title === 'mukha (paused)');
    const pausedAt = await page.evaluate(() => window.mukha.ticks());
    await tabTo(page, 'Change the keys of fire');
    await page.keyboard.press('Enter');
    assert.equal(await keysOf(page, 'fire'), 'press a key for fire');
    await page.keyboard.press('z');
    assert.equal(await keysOf(page, 'fire'), 'Z');
    assert.equal(await page.textContent('#keys-note'), "Z is fire's now");
    assert.equal(await page.evaluate(() => window.mukha.ticks()), pausedAt);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('keys').open);
    await page.waitForFunction(() => document.title === 'mukha');

    await startGame(page);
    assert.equal(await fires(page, 'Space'), false, 'Space no longer fires');
    assert.equal(await fires(page, 'z'), true, 'Z fires');
    await page.reload();
    await startGame(page);
    assert.equal(await fires(page, 'z'), true, 'Z fires after a reload');
    await page.waitForTimeout(2500);  // the shot reaches the top
    assert.equal(await fires(page, 'the fire action'), true, 'the touch controls\' fire fires');

    await openDialog(page);
    assert.equal(await keysOf(page, 'fire'), 'Z');
    await tabTo(page, 'keys-defaults');
    await page.keyboard.press('Enter');
    assert.equal(await keysOf(page, 'fire'), 'Space');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('keys').open);
    await page.waitForTimeout(2500);  // the shot Z fired reaches the top
    assert.equal(await fires(page, 'Space'), true, 'Space fires again');
    assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('mukha.keys')).fire), ['Space']);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('a key taken from another action is said; Esc while waiting keeps the keys', async () => {
    const page = await web.open('seed=1');
    await waitForTick(page, 2);
    await openDialog(page);
    await tabTo(page, 'Change the keys of fire');
    await page.keyboard.press('Enter');
    await page.keyboard.press('ArrowUp');
    assert.equal(await page.textContent('#keys-note'), "Up was up's key and is fire's now");
    assert.equal(await keysOf(page, 'up'), 'Keypad 8');
    assert.equal(await keysOf(page, 'fire'), 'Up');
    // Esc while waiting stops waiting, and the dialog stays.
    await tabTo(page, 'Add a key for fire');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.getElementById('keys-note').textContent === 'fire keeps its keys');
    assert.equal(await keysOf(page, 'fire'), 'Up');
    assert.ok(await page.isVisible('#keys[open]'));
    // A second key beside the first, with a modifier.
    await page.keyboard.press('Enter');
    await page.keyboard.press('Control+KeyF');
    assert.equal(await keysOf(page, 'fire'), 'Up, Ctrl+F');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('keys').open);
    assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('mukha.keys')).up), ['Numpad8']);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});
