// The browser build in headless Chromium, against the site served on 127.0.0.1: the
// picture, the keys, the speaker, the exit banner, the errors and the tick.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { canvasRgb, differingPixels, headlessShots, pngRgb, runHeadless, scriptText, siteInBrowser,
         waitForTick } from './support.mjs';

const web = siteInBrowser();

// The canvas at tick `tick`, which must still show that tick's picture (read before the
// next tick, or at least before `before`).
async function canvasAt(page, tick, before = tick + 1) {
  const rgb = await canvasRgb(page, tick);
  assert.ok(rgb.tick < before, `the canvas was read at tick ${rgb.tick}, not ${tick}`);
  return rgb;
}

// These run side by side: each follows the clock in real time, most of it through the
// 12-second title (which a script's Esc would skip; these keep it, for the picture).
describe('the page', {concurrency: true}, () => {
  test('shows the menu exactly as the headless host draws it, and Down moves to INFO', async () => {
    const query = 'seed=1&script=300+Down;400+Esc';
    const shots = headlessShots(query, [250, 310]);
    const page = await web.open(query);
    const menu = await canvasAt(page, 250, 300);
    assert.equal(differingPixels(menu, await pngRgb(page, shots[250])), 0);
    const info = await canvasAt(page, 310, 400);
    assert.equal(differingPixels(info, await pngRgb(page, shots[310])), 0);
    assert.ok(differingPixels(menu, info) > 0, 'the highlight moved');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('Enter on INFO shows the rules screen', async () => {
    const query = 'seed=1&script=300+Down;310+Enter;500+Esc';
    const shots = headlessShots(query, [305, 420]);
    const page = await web.open(query);
    const menu = await canvasAt(page, 305, 310);
    const rules = await canvasAt(page, 420, 423);
    const expected = await pngRgb(page, shots[420]);
    // The fly wanders over the text: allow for it standing elsewhere by a tick.
    assert.ok(differingPixels(rules, expected) <= 2 * 16 * 16,
              `${differingPixels(rules, expected)} pixels differ from the rules screen`);
    assert.ok(differingPixels(rules, menu) > 10000, 'the menu is gone');
    await page.context().close();
  });

  test('START GAME starts a game and Space fires a shot', async () => {
    const query = 'seed=1&script=300+Enter;430+Space;600+Esc';
    const shots = headlessShots(query, [425, 440]);
    const page = await web.open(query);
    const before = await canvasAt(page, 425, 430);
    const afterShot = await canvasAt(page, 440, 600);
    // The status bar's ammunition, 10 before the shot and 9 after it, as the headless host
    // draws it. (Only there: the page's steps follow the wall clock, the headless host's its
    // virtual time, so the two may stand a step or two apart in a game.)
    const ammo = {x0: 150, y0: 9, x1: 190, y1: 20};
    assert.equal(differingPixels(before, await pngRgb(page, shots[425]), ammo), 0);
    assert.equal(differingPixels(afterShot, await pngRgb(page, shots[440]), ammo), 0);
    assert.ok(differingPixels(before, afterShot, ammo) > 0, 'the ammunition went down');
    await page.context().close();
  });

  test('the speaker plays the tone the game asks for', async () => {
    const page = await web.open('seed=1');
    await waitForTick(page, 1);
    await page.mouse.click(10, 10);  // browsers start sound on a click or key only
    await page.waitForFunction(() => window.mukha.audio() && window.mukha.audio().state() !== 'starting');
    for (const hz of [440, 1000]) {
      // The PC's timer plays 1,193,182 Hz over a whole divisor.
      const played = 1193182 / Math.floor(1193182 / hz);
      const measured = await page.evaluate(async (hz) => {
        const {ctx, analyser} = window.mukha.audio();
        analyser.fftSize = 32768;
        window.mukha.tone(hz);
        await new Promise((r) => setTimeout(r, 1200));
        const bins = new Float32Array(analyser.frequencyBinCount);
        analyser.getFloatFrequencyData(bins);
        window.mukha.tone(0);
        let peak = 1;
        for (let i = 2; i < bins.length - 1; ++i) if (bins[i] > bins[peak]) peak = i;
        // Between the loudest bin and its neighbours, on the decibel scale.
        const [a, b, c] = [bins[peak - 1], bins[peak], bins[peak + 1]];
        const offset = 0.5 * (a - c) / (a - 2 * b + c);
        return {hz: (peak + offset) * ctx.sampleRate / analyser.fftSize, level: b};
      }, hz);
      assert.ok(Math.abs(measured.hz - played) / played < 0.005,
                `asked ${hz} Hz, plays ${played.toFixed(2)} Hz, measured ${measured.hz.toFixed(2)} Hz`);
      assert.ok(measured.level > -60, `the tone is audible (${measured.level.toFixed(1)} dB)`);
    }
    await page.context().close();
  });

  test('EXIT shows the banner in the page, and Enter starts again', async () => {
    const query = 'seed=1&script=300+Down;310+Down;320+Enter';
    const native = runHeadless(scriptText(query), ['--seed', '1']);
    const page = await web.open(query);
    await page.waitForSelector('#banner:not([hidden])', {timeout: 60000});
    assert.equal(await page.textContent('#banner') + '\n', native.stdout);
    assert.equal(native.stdout.split('\n').length, 7);
    assert.ok(await page.isHidden('#screen'));
    assert.ok(await page.isHidden('#plain'));
    assert.equal(await page.evaluate(() => document.activeElement.id), 'restart');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.mukha && window.mukha.ticks() !== null && window.mukha.ended === null);
    assert.ok(await page.isHidden('#banner'));
    await page.context().close();
  });

  test('the clock stands still while the tab is hidden and goes on without catching up', async () => {
    const page = await web.open('seed=1');
    await waitForTick(page, 20);
    const setHidden = (hidden) => page.evaluate((hidden) => {
      Object.defineProperty(document, 'hidden', {value: hidden, configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await page.waitForTimeout(200);
    const hiddenAt = await page.evaluate(() => window.mukha.ticks());
    await page.waitForTimeout(1500);  // 27 ticks, which a catch-up would add
    assert.equal(await page.evaluate(() => window.mukha.ticks()), hiddenAt);
    assert.equal(await page.title(), 'mukha (paused)');
    await setHidden(false);
    await page.waitForTimeout(300);
    const t = await page.evaluate(() => window.mukha.ticks());
    assert.ok(t >= hiddenAt + 3 && t < hiddenAt + 20, `tick ${t} after resuming at ${hiddenAt}`);
    assert.equal(await page.title(), 'mukha');
    await page.context().close();
  });

  test('a malformed parameter says so in the page\'s words, draws nothing, and offers a plain start', async () => {
    const cases = [
      {query: 'seed=1&script=300+Down;abc+Enter', says: /^script line 2: /},
      {query: 'script=300+Down;310+Dwn', says: /^script line 2: unknown key 'Dwn' \(use Up Down /},
      {query: 'script=20+Down;10+Up', says: /^script line 2: /},
      {query: 'volume=500', says: /^volume=500: not a number from 0 to 100$/},
      {query: 'seed=abc', says: /^seed=abc: not a number from 0 to 2\^64-1$/},
      {query: 'seed=1&seed=2', says: /^seed: given more than once$/},
      {query: 'start-kills=100', says: /^start-kills=100: not a number from 0 to 99$/},
      {query: 'mute=maybe', says: /^mute=maybe: not 1 or 0 \(yes or no\)$/},
      {query: 'seed=1&speed=2', says: /^speed=2: not a parameter of this page \(seed, start-kills, /},
      {query: 'play=nothere.rec', says: /^play=nothere.rec: cannot fetch it \(HTTP 404\)$/},
    ];
    const page = await web.open('');
    for (const {query, says} of cases) {
      await page.goto(web.server.url + 'index.html?' + query);
      await page.waitForSelector('#error:not([hidden])');
      const text = await page.textContent('#error');
      assert.match(text, says, query);
      assert.equal(text.split('\n').length, 1, query);
      assert.doesNotMatch(text, /--|mukha --help/, query);
      assert.equal(await page.evaluate(() => window.mukha.firstFrameMs), null, query);
      assert.ok(await page.isHidden('#screen'), query);
      assert.ok(await page.isVisible('#plain'), query);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'restart', query);
    }
    // The other button starts without the parameters; Tab reaches it, Enter presses it.
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'plain');
    await page.keyboard.press('Enter');
    await page.waitForURL(/index\.html$/);
    await waitForTick(page, 2);
    await page.context().close();
  });

  test('mute and the other flags take 1, 0, yes and no', async () => {
    for (const [query, muted] of [['mute=1', true], ['mute', true], ['mute=yes', true],
                                  ['mute=0', false], ['mute=no', false]]) {
      const page = await web.open('seed=1&' + query);
      await waitForTick(page, 2);
      assert.equal(await page.getAttribute('#mute', 'aria-pressed'), String(muted), query);
      await page.context().close();
    }
    const page = await web.open('seed=1&no-focus-pause=yes');
    await waitForTick(page, 2);
    await page.context().close();
  });
});
