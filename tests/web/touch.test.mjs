// A phone: the whole program played by taps alone on the touch controls, in portrait and in
// landscape, with the controls beside the picture and never over it.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { flyMiddle, siteInBrowser, waitForFly, waitForTick } from './support.mjs';

const web = siteInBrowser();

const screen = (page) => page.evaluate(() => Array.from(window.mukha.screen()));
const differing = (a, b, y0 = 0, y1 = 200) => {
  let n = 0;
  for (let i = y0 * 320; i < y1 * 320; ++i) if (a[i] !== b[i]) ++n;
  return n;
};

// Waits until the Screen differs from `from` by more than `pixels` (rows y0..y1).
async function screenChanges(page, from, pixels, y0 = 0, y1 = 200) {
  await page.waitForFunction(({from, pixels, y0, y1}) => {
    const s = window.mukha.screen();
    let n = 0;
    for (let i = y0 * 320; i < y1 * 320; ++i) if (s[i] !== from[i]) ++n;
    return n > pixels;
  }, {from, pixels, y0, y1}, {timeout: 20000, polling: 20});
}

function box(page, selector) {
  return page.evaluate((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    return {x: r.left, y: r.top, w: r.width, h: r.height};
  }, selector);
}

const overlap = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;

// Taps the pad in a direction (dx, dy from its centre, in its radii) `times` times, a step apart.
async function tapPad(page, dx, dy, times = 1) {
  const pad = await box(page, '#pad');
  for (let i = 0; i < times; ++i) {
    await page.touchscreen.tap(pad.x + pad.w / 2 * (1 + 0.7 * dx), pad.y + pad.h / 2 * (1 + 0.7 * dy));
    await page.waitForTimeout(90);
  }
}

const tap = async (page, action) => {
  await page.tap(`#buttons [data-action="${action}"]`);
  await page.waitForTimeout(90);
};

describe('the touch controls', {concurrency: true}, () => {
  for (const [width, height] of [[390, 844], [844, 390]]) {
    test(`play a game and leave by EXIT with taps alone at ${width}x${height}`, async () => {
      const page = await web.open('seed=1',
                                  {viewport: {width, height}, hasTouch: true, isMobile: true});
      await waitForTick(page, 5);
      assert.ok(await page.isHidden('#touch'), 'no touch controls before a touch');
      await page.touchscreen.tap(width / 2, height / 2);
      await page.waitForSelector('#touch:not([hidden])');

      // Beside the picture, never over it, and each at least about 9 mm (34 CSS pixels).
      const picture = await box(page, '#screen');
      for (const part of ['#pad', '#buttons', '#bar']) {
        assert.ok(!overlap(picture, await box(page, part)), `${part} covers the picture`);
      }
      for (const button of await page.$$('#buttons button, #pad, #bar button:visible')) {
        const r = await button.boundingBox();
        assert.ok(r.width >= 34 && r.height >= 34, `a control of ${r.width}x${r.height}`);
      }
      const pad = await box(page, '#pad');
      if (height > width) {
        assert.ok(pad.y >= picture.y + picture.h, 'below the picture in portrait');
      } else {
        assert.ok(pad.x + pad.w <= picture.x, 'beside the picture in landscape');
      }

      // Esc skips the title; Enter starts a game.
      await tap(page, 'escape');
      await waitForTick(page, 224, 5000);
      const menu = await screen(page);
      await tap(page, 'enter');
      await waitForFly(page);

      // The fly both ways, and a shot (the ammunition's digits change).
      const start = await flyMiddle(page);
      await tapPad(page, 1, 0, 8);
      const right = await flyMiddle(page);
      assert.ok(right >= start + 10, `right: the fly from ${start} to ${right}`);
      await tapPad(page, -1, 0, 10);
      const left = await flyMiddle(page);
      assert.ok(left <= right - 12, `left: the fly from ${right} to ${left}`);
      const ammo = await screen(page);
      await tap(page, 'fire');
      await page.waitForFunction((before) => {
        const s = window.mukha.screen();
        for (let y = 9; y < 20; ++y) {
          for (let x = 150; x < 190; ++x) if (s[y * 320 + x] !== before[y * 320 + x]) return true;
        }
        return false;
      }, ammo, {timeout: 3000});

      // Esc ends the game; the menu comes back.
      const game = await screen(page);
      await tap(page, 'escape');
      await screenChanges(page, game, 3000);
      await page.waitForTimeout(1500);  // the title's short redraw

      // INFO and back: Down, Enter, then Esc on the rules screen.
      const back = await screen(page);
      await tapPad(page, 0, 1);
      await tap(page, 'enter');
      await screenChanges(page, back, 3000);
      const rules = await screen(page);
      await tap(page, 'escape');
      await screenChanges(page, rules, 3000);
      await page.waitForTimeout(1500);

      // EXIT: Down twice, Enter; the banner in the page.
      await tapPad(page, 0, 1, 2);
      await tap(page, 'enter');
      await page.waitForSelector('#banner:not([hidden])', {timeout: 10000});
      assert.equal(await page.evaluate(() => window.mukha.ended), 0);
      assert.ok(await page.isHidden('#touch'));
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  test('the controls for the left hand, and their size, are kept', async () => {
    const options = {viewport: {width: 844, height: 390}, hasTouch: true, isMobile: true};
    const page = await web.open('seed=1', options);
    await waitForTick(page, 2);
    await page.touchscreen.tap(422, 200);
    await page.waitForSelector('#touch:not([hidden])');
    const right = await box(page, '#pad');
    await page.tap('#hand');
    await page.tap('#size');
    const left = await box(page, '#pad');
    assert.ok(right.x < 422 && left.x > 422, 'the pad goes to the right thumb');
    assert.ok(left.w > right.w, 'and grows');
    await page.reload();
    await waitForTick(page, 2);
    await page.touchscreen.tap(422, 200);
    await page.waitForSelector('#touch:not([hidden])');
    assert.deepEqual(await box(page, '#pad'), left);
    assert.equal(await page.getAttribute('#hand', 'aria-pressed'), 'true');
    await page.context().close();
  });

  test('two thumbs at once: one holds a direction while the other fires', async () => {
    const page = await web.open('seed=1&script=30+Esc;240+Enter',
                                {viewport: {width: 844, height: 390}, hasTouch: true, isMobile: true});
    await page.touchscreen.tap(422, 200);
    await waitForFly(page);
    const pad = await box(page, '#pad'), fire = await box(page, '#buttons [data-action="fire"]');
    const right = {x: pad.x + pad.w * 0.85, y: pad.y + pad.h / 2, id: 1};
    const button = {x: fire.x + fire.w / 2, y: fire.y + fire.h / 2, id: 2};
    const cdp = await page.context().newCDPSession(page);
    const touch = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints});
    const start = await flyMiddle(page), ammo = await screen(page);
    await touch('touchStart', [right]);
    await page.waitForTimeout(700);  // held: it repeats
    await touch('touchStart', [right, button]);
    await page.waitForTimeout(100);
    await touch('touchEnd', [right]);
    await page.waitForTimeout(500);
    await touch('touchEnd', []);
    const moved = await flyMiddle(page);
    assert.ok(moved >= start + 15, `the held direction moved the fly from ${start} to ${moved}`);
    assert.ok(differing(await screen(page), ammo, 9, 20) > 0, 'the other thumb fired');
    // A direction on the pad's diagonal presses two.
    const top = await page.evaluate(() => window.mukha.screen().findIndex((c) => c >= 181 && c <= 185));
    await tapPad(page, -0.7, -0.7, 6);
    const after = await page.evaluate(() => window.mukha.screen().findIndex((c) => c >= 181 && c <= 185));
    assert.ok(Math.floor(after / 320) < Math.floor(top / 320), 'up-left moved the fly up');
    await page.context().close();
  });
});
