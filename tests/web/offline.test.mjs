// The site as an app: after one visit it loads and plays with the network off, and a new
// build is taken at the next load, never while the page runs.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { site, siteInBrowser, waitForFly, waitForTick } from './support.mjs';

const web = siteInBrowser();

// Waits for the site's service worker to have its cache and take the page's next loads.
const ready = (page) => page.evaluate(async () => {
  const registration = await navigator.serviceWorker.ready;
  return registration.active.scriptURL;
});
const caches = (page) => page.evaluate(async () => (await window.caches.keys()).filter((k) => k.startsWith('mukha-')));
const controller = (page) => page.evaluate(() => navigator.serviceWorker.controller?.scriptURL ?? null);

test('after one visit the page loads and plays offline', async () => {
  const page = await web.open('seed=1');
  assert.match(await ready(page), /sw\.js$/);
  const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
  assert.equal(manifest.display, 'fullscreen');
  assert.ok(manifest.icons.some((i) => i.sizes === '512x512'));
  await page.context().setOffline(true);
  await page.reload();
  await waitForTick(page, 30);
  await page.keyboard.press('Escape');
  await waitForTick(page, 224, 5000);
  await page.keyboard.press('Enter');
  await waitForFly(page);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a new build is taken at the next load, not while the page runs', async () => {
  const page = await web.open('seed=1');
  await ready(page);
  const [first] = await caches(page);
  // The next build: a service worker of another version.
  const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
  const version = /const Version = '([0-9a-f]+)'/.exec(worker)[1];
  web.server.put('sw.js', worker.replace(version, 'f'.repeat(16)));
  await page.reload();
  await waitForTick(page, 5);
  assert.match(await controller(page), /sw\.js$/);
  // The browser finds the new worker; it fills its cache and waits while this page plays.
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  await page.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration()).waiting,
                             null, {timeout: 10000, polling: 100});
  assert.deepEqual(await caches(page), [first, 'mukha-' + 'f'.repeat(16)].sort());
  const at = await page.evaluate(() => window.mukha.ticks());
  await page.waitForTimeout(300);
  assert.ok(await page.evaluate(() => window.mukha.ticks()) > at, 'the game goes on');
  assert.equal(await page.evaluate(() => window.mukha.ended), null);
  // The next load hands over to it, before the program starts; the old cache goes.
  await page.reload();
  await waitForTick(page, 5);
  await page.waitForFunction(async () => (await window.caches.keys()).filter((k) => k.startsWith('mukha-')).length === 1,
                             null, {timeout: 10000, polling: 100});
  assert.deepEqual(await caches(page), ['mukha-' + 'f'.repeat(16)]);
  assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting), null);
  await page.context().close();
});
