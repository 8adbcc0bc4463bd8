// The page as a player with a keyboard, a gamepad or a big screen meets it: Esc skips the
// title, the letter keys by their place, the gamepad, the pause in the picture and for a lost
// focus, the picture as crisp as the desktop's, Tab through the controls, and a page opened
// from the disk.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { canvasRgb, differingPixels, flyTop, headlessShots, openPage, pngRgb, site, siteInBrowser,
         waitForFly, waitForTick } from './support.mjs';

const web = siteInBrowser();

const ticks = (page) => page.evaluate(() => window.mukha.ticks());
const key = (page, k, code) => page.evaluate(({k, code}) => window.dispatchEvent(
    new KeyboardEvent('keydown', {key: k, code, bubbles: true})), {k, code});

// Skips the title with Esc and starts a game with Enter; returns once the fly has risen.
async function startGame(page) {
  await waitForTick(page, 30);
  await page.keyboard.press('Escape');
  await waitForTick(page, 224);
  await page.keyboard.press('Enter');
  await waitForFly(page);
}

describe('the page', {concurrency: true}, () => {
  test('Esc ends the title at once, typed or scripted', async () => {
    const shots = await headlessShots('seed=1', [300]);
    for (const query of ['seed=1', 'seed=1&script=30+Esc']) {
      const page = await web.open(query);
      await waitForTick(page, 30);
      if (query === 'seed=1') await page.keyboard.press('Escape');
      // The clock moves on to the title's end at once, and the menu is drawn.
      await waitForTick(page, 224, 2000);
      const menu = await canvasRgb(page, await ticks(page));
      assert.equal(differingPixels(menu, await pngRgb(page, shots[300])), 0, query);
      await page.context().close();
    }
  });

  test('on a Cyrillic layout the letter key H moves the fly up', async () => {
    const page = await web.open('seed=1');
    await startGame(page);
    const before = await flyTop(page);
    for (let i = 0; i < 6; ++i) {
      await key(page, '\u0440', 'KeyH');  // р, where a Latin layout has H
      await page.waitForTimeout(90);
    }
    const moved = await flyTop(page);
    assert.ok(moved <= before - 8, `the fly's top went from row ${before} to ${moved}`);
    await page.context().close();
  });

  test('a gamepad already connected works: Start pauses and resumes, west is Enter', async () => {
    // A standard gamepad that was there before the page opened: no connection event.
    const init = () => {
      const buttons = Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}));
      window.stubPad = {id: 'stub', index: 0, connected: true, mapping: 'standard', timestamp: 0,
                        axes: [0, 0, 0, 0], buttons};
      navigator.getGamepads = () => [window.stubPad, null, null, null];
    };
    const page = await web.open('seed=1&script=30+Esc', {init});
    await waitForTick(page, 224, 20000);
    const button = (n, pressed) => page.evaluate(({n, pressed}) => {
      window.stubPad.buttons[n].pressed = pressed;
      window.stubPad.buttons[n].value = pressed ? 1 : 0;
    }, {n, pressed});
    const tap = async (n) => {
      await button(n, true);
      await page.waitForTimeout(1200);  // longer than the page's look for new pads
      await button(n, false);
      await page.waitForTimeout(100);
    };
    await tap(9);
    assert.equal(await page.title(), 'mukha (paused)');
    const pausedAt = await ticks(page);
    await page.waitForTimeout(500);
    assert.equal(await ticks(page), pausedAt);
    await tap(9);
    assert.equal(await page.title(), 'mukha');
    // West on START GAME: the game's status bar appears.
    await tap(2);
    await page.waitForFunction(() => window.mukha.screen().subarray(0, 20 * 320).some((c) => c !== 0),
                               null, {timeout: 5000});
    await page.context().close();
  });

  test('the pause shows the picture dimmed with ПАУЗА on a plate; a lost focus pauses too', async () => {
    for (const how of ['key', 'focus']) {
      const page = await web.open('seed=1&script=30+Esc');
      await waitForTick(page, 224, 20000);
      await page.waitForTimeout(200);
      const before = await canvasRgb(page);
      if (how === 'key') {
        await page.keyboard.press('Pause');
      } else {
        await page.evaluate(() => window.dispatchEvent(new Event('blur')));
      }
      await page.waitForFunction(() => document.title === 'mukha (paused)');
      await page.waitForTimeout(100);
      const paused = await canvasRgb(page);
      // Every pixel at 96/256 of its brightness, but for the plate at the centre.
      const plate = {x0: 136, y0: 92, x1: 184, y1: 108};
      let dimmed = 0, wrong = 0, lit = 0, dark = 0;
      for (let y = 0; y < 200; ++y) {
        for (let x = 0; x < 320; ++x) {
          const i = (y * 320 + x) * 3;
          if (x >= plate.x0 && x < plate.x1 && y >= plate.y0 && y < plate.y1) {
            if (paused[i] > 100) ++lit;
            if (paused[i] + paused[i + 1] + paused[i + 2] === 0) ++dark;
            continue;
          }
          const ok = [0, 1, 2].every((c) => paused[i + c] === (before[i + c] * 96) >> 8);
          if (ok) ++dimmed; else ++wrong;
        }
      }
      assert.equal(wrong, 0, `${wrong} pixels are not dimmed (${how})`);
      assert.ok(lit > 40 && dark > 200, `the plate: ${lit} lit pixels, ${dark} black (${how})`);
      const pausedAt = await ticks(page);
      await page.waitForTimeout(400);
      assert.equal(await ticks(page), pausedAt, how);
      if (how === 'key') {
        await page.keyboard.press('Pause');
      } else {
        await page.evaluate(() => window.dispatchEvent(new Event('focus')));
      }
      await page.waitForFunction(() => document.title === 'mukha');
      await page.waitForTimeout(100);
      assert.equal(differingPixels(await canvasRgb(page), before), 0, how);
      await page.context().close();
    }
    // Without the focus pause, a lost focus changes nothing.
    const page = await web.open('seed=1&no-focus-pause=1');
    await waitForTick(page, 5);
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    const at = await ticks(page);
    await page.waitForTimeout(400);
    assert.ok(await ticks(page) > at + 3);
    assert.equal(await page.title(), 'mukha');
    await page.context().close();
  });

  test('a checkerboard shows every Screen pixel as whole screen pixels with at most one blended', async () => {
    for (const [width, height, scale] of [[800, 600, 1], [1920, 1080, 1], [800, 600, 2]]) {
      const page = await web.open('seed=1',
                                  {viewport: {width, height}, deviceScaleFactor: scale});
      await waitForTick(page, 2);
      const found = await page.evaluate(() => {
        window.mukha.checkerboard();
        const c = document.getElementById('screen');
        const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        // The two colours are those of the first two Screen pixels (a blended one is neither).
        const colour = (i) => data[i] * 65536 + data[i + 1] * 256 + data[i + 2];
        const a = colour(0), b = colour(4 * Math.floor(1.5 * c.width / 320));
        const line = (at, step, count) => Array.from({length: count}, (_, k) => {
          const v = colour((at + k * step) * 4);
          return v === a ? 'a' : v === b ? 'b' : '~';
        }).join('');
        const rect = c.getBoundingClientRect(), bar = document.getElementById('bar').getBoundingClientRect();
        const apart = bar.left >= rect.right || bar.top >= rect.bottom;
        return {width: c.width, height: c.height, cssWidth: rect.width, cssHeight: rect.height, apart,
                row: line(0, 1, c.width), column: line(0, c.width, c.height)};
      });
      const where = `${width}x${height} at ${scale}`;
      assert.ok(found.apart, `${where}: the page's controls stand beside the picture`);
      // The canvas is shown at one of its pixels per device pixel.
      assert.ok(Math.abs(found.cssWidth * scale - found.width) < 0.01, where);
      assert.ok(Math.abs(found.cssHeight * scale - found.height) < 0.01, where);
      for (const [runs, length, count] of [[found.row, found.width, 320], [found.column, found.height, 200]]) {
        const ratio = length / count;
        const blocks = runs.match(/a+|b+|~+/g);
        const whole = blocks.filter((b) => b[0] !== '~').map((b) => b.length);
        assert.equal(whole.length, count, `${where}: ${count} blocks`);
        assert.ok(blocks.every((b) => b[0] !== '~' || b.length === 1), `${where}: one blended pixel at most`);
        const fewest = Number.isInteger(ratio) ? ratio : Math.floor(ratio) - 1;
        assert.ok(whole.every((n) => n >= fewest && n <= Math.floor(ratio)),
                  `${where}: ${ratio.toFixed(3)} a pixel, blocks of ${[...new Set(whole)].join(', ')}`);
      }
      await page.context().close();
    }
  });

  test('F12 saves the picture as a 320x200 PNG, whatever size it is shown at', async () => {
    const page = await web.open('seed=1&script=30+Esc', {acceptDownloads: true});
    await waitForTick(page, 224, 20000);
    const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('F12')]);
    assert.match(download.suggestedFilename(), /^mukha-\d{8}-\d{6}\.png$/);
    const png = fs.readFileSync(await download.path());
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [320, 200]);
    assert.equal(differingPixels(await pngRgb(page, await download.path()), await canvasRgb(page)), 0);
    await page.context().close();
  });

  test('Tab reaches every control of the page', async () => {
    const page = await web.open('seed=1');
    await waitForTick(page, 2);
    const reached = [];
    for (let i = 0; i < 5; ++i) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(reached, ['mute', 'volume', 'fullscreen', 'keys-button', 'runs-button']);
    // Enter on the focused mute button mutes.
    for (let i = 0; i < 4; ++i) await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');
    assert.equal(await page.getAttribute('#mute', 'aria-pressed'), 'true');
    await page.context().close();
  });

  test('the tab has the fly as its icon', async () => {
    const page = await web.open('seed=1');
    const icons = await page.evaluate(async () => Promise.all(
        Array.from(document.querySelectorAll('link[rel~="icon"], link[rel="apple-touch-icon"]'))
             .map(async (link) => [link.getAttribute('href'), (await fetch(link.href)).status])));
    assert.ok(icons.length >= 2, JSON.stringify(icons));
    assert.ok(icons.every(([, status]) => status === 200), JSON.stringify(icons));
    await page.context().close();
  });

  test('opened from the disk, the page says it must be served', async () => {
    const page = await openPage(web.browser, pathToFileURL(site).href + '/', '');
    await page.waitForSelector('#error:not([hidden])');
    assert.match(await page.textContent('#error'), /must be served by a web server.*\n.*scripts\/web\.sh --serve/);
    await page.context().close();
  });
});
