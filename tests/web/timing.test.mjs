// The tick in headless Chromium, alone (scripts/web-test.sh runs this file after the others),
// since it measures real time: through the title, where the logic waits for every tick.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { siteInBrowser, TickHz, waitForTick } from './support.mjs';

const web = siteInBrowser();

test('the logic steps at 18.2065 Hz', async () => {
  const page = await web.open('seed=1');
  await waitForTick(page, 10);
  await page.evaluate(() => window.mukha.resetTiming());
  await page.waitForTimeout(8000);
  const t = await page.evaluate(() => window.mukha.timing());
  const seconds = (t.lastWakeMs - t.firstWakeMs) / 1000;
  const clockHz = (t.lastWakeTick - t.firstWakeTick) / seconds;
  const stepHz = (t.wakes - 1) / seconds;
  assert.ok(Math.abs(clockHz / TickHz - 1) < 0.01, `the clock runs at ${clockHz.toFixed(3)} Hz`);
  assert.ok(Math.abs(stepHz / TickHz - 1) < 0.01, `the logic steps at ${stepHz.toFixed(3)} Hz`);
  await page.context().close();
});
