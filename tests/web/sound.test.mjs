// The speaker of the browser build: its WebAssembly module as the audio worklet runs it, and
// in headless Chromium the audio context suspended while the speaker is silent, woken by the
// next tone without losing its start, closed after a longer silence and opened again by the
// next tone, and closed after EXIT.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { site, siteInBrowser, waitForTick } from './support.mjs';

describe('the speaker module', () => {
  const Rate = 48000, Block = 128, Latency = 0.02;
  const open = () => {
    const bytes = fs.readFileSync(path.join(site, 'speaker.wasm'));
    const s = new WebAssembly.Instance(new WebAssembly.Module(bytes), {}).exports;
    s._initialize();
    s.speaker_open(Rate, Latency);
    s.speaker_gain(0.5);
    return s;
  };
  // Renders `seconds` of blocks asked for from `now` on; returns the samples.
  const render = (s, now, seconds) => {
    const out = [];
    for (let t = 0; t < seconds; t += Block / Rate) {
      const p = s.speaker_render(Block, now + t);
      out.push(...new Float32Array(s.memory.buffer, p, Block));
    }
    return out;
  };

  test('plays the timer\'s frequency, a latency behind, and may stop once its tail has died', () => {
    const s = open();
    assert.ok(render(s, 1, 0.01).every((x) => x === 0));
    assert.equal(s.speaker_stoppable(), 1, 'silent from the start');
    s.speaker_tone(1.05, 1000);
    s.speaker_tone(1.55, 0);
    const out = render(s, 1.01, 0.7);
    assert.equal(s.speaker_stoppable(), 1, 'quiet again after the tail');
    const sounding = out.map((x, i) => [x, i]).filter(([x]) => Math.abs(x) > 1e-3);
    const first = sounding[0][1] / Rate + 1.01 - Latency, last = sounding.at(-1)[1] / Rate + 1.01 - Latency;
    assert.ok(Math.abs(first - 1.05) < 0.002, `starts at ${first.toFixed(4)} s`);
    assert.ok(last > 1.55 && last < 1.58, `stops at ${last.toFixed(4)} s`);
    // Rising zero crossings over the tone's middle: 1,193,182 / 1,193 Hz.
    let crossings = 0;
    const from = Math.round((1.1 - 1.01 + Latency) * Rate), to = Math.round((1.5 - 1.01 + Latency) * Rate);
    for (let i = from; i < to; ++i) if (out[i - 1] < 0 && out[i] >= 0) ++crossings;
    const hz = crossings / ((to - from) / Rate);
    assert.ok(Math.abs(hz - 1193182 / 1193) < 5, `${hz} Hz`);
  });

  test('a tone that waited for the stream to start again plays whole', () => {
    // How long a 0.2 s tone at 2.000 s sounds when the stream starts again `late` after it.
    const sounded = (late) => {
      const s = open();
      render(s, 1, 0.01);
      s.speaker_restart();
      s.speaker_tone(2.0, 800);
      s.speaker_tone(2.2, 0);
      return render(s, 2 + late, 0.4).filter((x) => Math.abs(x) > 1e-3).length / Rate;
    };
    const onTime = sounded(0), late = sounded(0.03);
    assert.ok(onTime > 0.2 && onTime < 0.215, `${onTime} s`);
    assert.ok(Math.abs(late - onTime) < 0.001, `${late.toFixed(4)} s late, ${onTime.toFixed(4)} s on time`);
  });
});

describe('the page\'s sound', {concurrency: true}, () => {
  const web = siteInBrowser();

  const state = (page) => page.evaluate(() => [window.mukha.audio().state(), window.mukha.audio().ctx.state]);

  test('silence suspends the context; the next tone wakes it and plays from its start', async () => {
    const page = await web.open('seed=1');
    await waitForTick(page, 1);
    await page.mouse.click(10, 10);
    // The title is silent: once the worklet has run, the context is suspended.
    await page.waitForFunction(() => window.mukha.audio() && window.mukha.audio().ctx.state === 'suspended',
                               null, {timeout: 5000});
    assert.deepEqual(await state(page), ['suspended', 'suspended']);
    const played = await page.evaluate(async () => {
      const audio = window.mukha.audio();
      const before = await audio.stats();
      const start = performance.now();
      window.mukha.tone(1000);
      await new Promise((r) => setTimeout(r, 300));
      const running = audio.ctx.state;
      window.mukha.tone(0);
      const seconds = (performance.now() - start) / 1000;
      await new Promise((r) => setTimeout(r, 300));
      const after = await audio.stats();
      return {running, seconds, sounding: (after.last - after.first) / audio.ctx.sampleRate,
              silentBefore: before.first < 0, restarts: after.restarts - before.restarts};
    });
    assert.equal(played.running, 'running');
    assert.equal(played.restarts, 1);
    assert.ok(played.silentBefore);
    // The whole tone was played, from its start (its fade and the filters' tail add a few
    // milliseconds at the end). The stream renders a fixed latency behind the page's clock, so
    // a start is kept as long as the context resumes within it; on a loaded machine a resume
    // can take a few milliseconds longer than that, and only that much may go.
    assert.ok(played.sounding > played.seconds - 0.010 && played.sounding < played.seconds + 0.03,
              `${played.sounding.toFixed(4)} s sounded of a ${played.seconds.toFixed(4)} s tone`);
    await page.waitForFunction(() => window.mukha.audio().ctx.state === 'suspended', null, {timeout: 5000});
    // A longer silence closes the context; the next tone opens another and plays whole.
    await page.waitForFunction(() => window.mukha.audio().ctx.state === 'closed', null, {timeout: 10000});
    assert.equal(await page.evaluate(() => window.mukha.audio().state()), 'asleep');
    const again = await page.evaluate(async () => {
      const start = performance.now();
      window.mukha.tone(800);
      await new Promise((r) => setTimeout(r, 250));
      window.mukha.tone(0);
      const seconds = (performance.now() - start) / 1000;
      await new Promise((r) => setTimeout(r, 300));
      const audio = window.mukha.audio();
      const stats = await audio.stats();
      return {seconds, sounding: (stats.last - stats.first) / audio.ctx.sampleRate, state: audio.ctx.state};
    });
    assert.ok(again.sounding > again.seconds - 0.010 && again.sounding < again.seconds + 0.03,
              `${again.sounding.toFixed(4)} s sounded of a ${again.seconds.toFixed(4)} s tone after the close`);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('EXIT closes the sound', async () => {
    const page = await web.open('seed=1&script=30+Esc;250+Down;251+Down;252+Enter');
    await waitForTick(page, 1);
    await page.keyboard.press('x');  // a key the title ignores starts the sound
    await page.waitForSelector('#banner:not([hidden])', {timeout: 20000});
    await page.waitForFunction(() => window.mukha.audio().ctx.state === 'closed', null, {timeout: 5000});
    await page.context().close();
  });
});
