// Measures the browser build in Debian's headless Chromium: the site's size, the first frame,
// the tick's rate and lateness in play, and the CPU share of the page's own renderer process
// in pages measured side by side over the same window, each in a browser of its own:
//   bare:        a page that converts a whole 320x200 picture of palette indices to RGBA and
//                puts it on a canvas 18.2 times a second, the least a page showing the game
//                can do without knowing what changed (the reference the others are given as
//                ratios of);
//   menu:        the menu, before any key (so without sound);
//   menu+sound:  the menu after a key has started the sound;
//   play:        a game with nobody at the keys after real keys skipped the title, started
//                the game and the sound: the fly is hit, GAME OVER, the closing wander.
// Run by bench/measure_web.sh; MUKHA_BENCH_SECONDS sets the window (20), MUKHA_BENCH_LOADS
// the loads for the first frame (5).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { TickHz, chromium, chromiumPath, gzipSize, serveSite, site } from '../tests/web/support.mjs';

const seconds = Number(process.env.MUKHA_BENCH_SECONDS || 20);
const loads = Number(process.env.MUKHA_BENCH_LOADS || 5);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function stat(pid) {
  const text = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  return text.slice(text.lastIndexOf(')') + 2).split(' ');
}

// A process's CPU time in seconds: the sum of its threads' run time, which the kernel counts
// in nanoseconds (utime and stime only count in clock ticks of 10 ms).
function cpuSeconds(pid) {
  let ns = 0;
  for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
    try {
      ns += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
    } catch { /* the thread ended */ }
  }
  return ns / 1e9;
}

// The processes of the browser that uses `profile`, by kind (browser, renderer, gpu-process...).
function browserProcesses(profile) {
  const all = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      all.push({pid: Number(entry), cmd: fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8')});
    } catch { /* gone */ }
  }
  const root = all.find((p) => !p.cmd.includes('--type=') && p.cmd.includes(profile));
  if (!root) throw new Error('the browser process is not found');
  const mine = (pid) => {
    for (let p = pid, up = 0; p > 1 && up < 6; p = Number(stat(p)[1]), ++up) if (p === root.pid) return true;
    return false;
  };
  return all.filter((p) => { try { return mine(p.pid); } catch { return false; } }).map((p) => ({
    pid: p.pid, kind: (p.cmd.match(/--type=([a-z-]+)/) || [null, 'browser'])[1]}));
}

// The page's own renderer: Chromium starts more than one (a spare one, one per site), so the
// page is asked to keep its thread busy for a moment, and the renderer whose time grew by
// that much is its.
async function pageRenderer(page, profile) {
  const renderers = browserProcesses(profile).filter((p) => p.kind === 'renderer');
  const before = new Map(renderers.map((p) => [p.pid, cpuSeconds(p.pid)]));
  await page.evaluate(() => {
    const end = performance.now() + 400;
    while (performance.now() < end) { /* busy */ }
  });
  let best = null;
  for (const p of renderers) {
    const grew = cpuSeconds(p.pid) - before.get(p.pid);
    if (!best || grew > best.grew) best = {pid: p.pid, grew};
  }
  if (!best || best.grew < 0.3) throw new Error('the page\'s renderer is not found');
  return best.pid;
}

async function openBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mukha-bench-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), headless: true, chromiumSandbox: process.getuid() !== 0,
    viewport: {width: 960, height: 720},
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'],
  });
  return {context, profile, close: async () => {
    await context.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }};
}

async function waitForTick(page, tick) {
  await page.waitForFunction((t) => window.mukha && window.mukha.ticks() >= t, tick, {timeout: 120000, polling: 50});
}

// The reference: a whole 320x200 picture converted and put 18.2 times a second, shown at the
// size the game's picture has in the same window.
const BarePage = `<!doctype html><body style="margin:0;background:#000">
<canvas id="c" width="320" height="200" style="width:907px;height:680px;image-rendering:pixelated"></canvas>
<script>
const context = document.getElementById('c').getContext('2d', {alpha: false});
const image = new ImageData(320, 200), pixels = new Uint32Array(image.data.buffer);
const screen = new Uint8Array(64000), palette = new Uint32Array(256);
for (let i = 0; i < 256; ++i) palette[i] = 0xFF000000 | (i * 0x010305);
let frame = 0;
const period = 1000 * 65536 / 1193182, start = performance.now();
function step() {
  ++frame;
  screen[(frame * 7919) % 64000] = frame & 255;
  for (let i = 0; i < 64000; ++i) pixels[i] = palette[screen[i]];
  context.putImageData(image, 0, 0);
  setTimeout(step, Math.max(0, start + (frame + 1) * period - performance.now()));
}
step();
</script>`;

async function scenario(name, server, prepare) {
  const browser = await openBrowser();
  const page = browser.context.pages()[0] || await browser.context.newPage();
  await page.route('**/bare.html', (route) => route.fulfill({contentType: 'text/html', body: BarePage}));
  await prepare(page, server.url);
  await sleep(1000);  // (a page just navigated to may still move to another renderer)
  const pid = await pageRenderer(page, browser.profile);
  await sleep(1000);  // the busy moment's aftermath
  return {name, page, browser, pid};
}

const server = await serveSite();
const report = {};
try {
  // The site's size.
  const files = [];
  const walk = (dir, prefix) => {
    for (const e of fs.readdirSync(dir, {withFileTypes: true})) {
      if (e.isDirectory()) walk(path.join(dir, e.name), prefix + e.name + '/');
      else files.push(prefix + e.name);
    }
  };
  walk(site, '');
  files.sort();
  report.files = Object.fromEntries(files.map((f) => [f, {bytes: fs.statSync(path.join(site, f)).size,
                                                          gzip9: gzipSize(path.join(site, f))}]));
  report.rawTotal = files.reduce((sum, f) => sum + report.files[f].bytes, 0);
  report.gzip9Total = files.reduce((sum, f) => sum + report.files[f].gzip9, 0);

  // The first frame, from the start of navigation, over fresh loads.
  const firsts = [];
  {
    const browser = await openBrowser();
    for (let i = 0; i < loads; ++i) {
      const page = await browser.context.newPage();
      await page.goto(server.url + 'index.html?seed=1');
      await page.waitForFunction(() => window.mukha.firstFrameMs !== null, null, {timeout: 30000});
      firsts.push(await page.evaluate(() => window.mukha.firstFrameMs));
      await page.close();
    }
    await browser.close();
  }
  report.firstFrameMs = {median: median(firsts), all: firsts};

  // The pages, made ready one after another, then measured over the same window. They cost
  // so little that the machine's noise is of their size: three of each, and their medians.
  const menu = (url) => async (page) => {
    await page.goto(url + 'index.html?seed=1');
    await waitForTick(page, 260);
  };
  const kinds = {
    'bare': (page, url) => page.goto(url + 'bare.html'),
    'menu': (page, url) => menu(url)(page),
    'menu+sound': async (page, url) => {
      await menu(url)(page);
      await page.keyboard.press('x');  // a key the menu ignores starts the sound
      await page.waitForFunction(() => window.mukha.audio() !== null);
    },
    'play': async (page, url) => {
      await page.goto(url + 'index.html?seed=1');
      await waitForTick(page, 30);
      await page.keyboard.press('Escape');  // the title ends, and the sound starts
      await waitForTick(page, 224);
      await page.keyboard.press('Enter');   // START GAME
      await sleep(2000);
    },
  };
  // A page costs more while it is young (its renderer settles for a while after it started),
  // so the kinds take turns, in one order and then in the other, and all settle before the
  // window opens.
  const pages = [];
  const names = Object.keys(kinds);
  for (const order of [names, [...names].reverse(), names]) {
    for (const name of order) pages.push(await scenario(name, server, kinds[name]));
  }
  await sleep(5000);
  const play = pages.filter((p) => p.name === 'play').at(-1).page;
  await play.evaluate(() => window.mukha.resetTiming());
  const before = pages.map((p) => cpuSeconds(p.pid));
  const allBefore = pages.map((p) => browserProcesses(p.browser.profile).map((q) => [q.pid, cpuSeconds(q.pid)]));
  await sleep(seconds * 1000);
  const measured = pages.map((p, i) => {
    let total = 0;
    for (const [pid, at] of allBefore[i]) {
      try { total += cpuSeconds(pid) - at; } catch { /* gone */ }
    }
    return {name: p.name, renderer: (cpuSeconds(p.pid) - before[i]) / seconds, total: total / seconds};
  });
  report.cpu = {};
  for (const name of new Set(measured.map((m) => m.name))) {
    const mine = measured.filter((m) => m.name === name);
    report.cpu[name] = {renderer: median(mine.map((m) => m.renderer)), total: median(mine.map((m) => m.total)),
                        all: mine.map((m) => m.renderer)};
  }
  report.playSound = await play.evaluate(async () => {
    const audio = window.mukha.audio();
    return audio ? {state: audio.state(), stats: await audio.stats()} : null;
  });
  const t = await play.evaluate(() => window.mukha.timing());
  const span = (t.lastWakeMs - t.firstWakeMs) / 1000;
  report.tick = {seconds: span,
                 clockHz: (t.lastWakeTick - t.firstWakeTick) / span,
                 stepHz: (t.wakes - 1) / span,
                 missedTicks: t.lastWakeTick - t.firstWakeTick + 1 - t.wakes,
                 latenessMedianMs: t.latenessMedianMs, latenessP99Ms: t.latenessP99Ms,
                 latenessMaxMs: t.latenessMaxMs};
  report.tick.stepErrorPercent = (report.tick.stepHz / TickHz - 1) * 100;
  report.loadAverage = os.loadavg();
  report.chromium = execFileSync(chromiumPath(), ['--version'], {stdio: ['ignore', 'pipe', 'ignore']})
      .toString().trim();
  for (const p of pages) await p.browser.close();
} finally {
  server.close();
}

const pct = (x) => (x * 100).toFixed(2) + ' %';
const bare = report.cpu.bare.renderer;
const ratio = (name) => (report.cpu[name].renderer / bare).toFixed(2);
console.log(JSON.stringify(report, null, 2));
console.log(`
${report.chromium}, load average ${report.loadAverage.map((x) => x.toFixed(1)).join(' ')}
site:               ${(report.rawTotal / 1024).toFixed(0)} KB, ${(report.gzip9Total / 1024).toFixed(1)} KB after gzip -9 (${
    Object.entries(report.files).filter(([, s]) => s.gzip9 > 2048)
        .map(([f, s]) => `${f} ${(s.gzip9 / 1024).toFixed(1)} KB`).join(', ')}, the rest ${(
    Object.values(report.files).filter((s) => s.gzip9 <= 2048).reduce((a, s) => a + s.gzip9, 0) / 1024).toFixed(1)} KB)
first frame:        ${report.firstFrameMs.median.toFixed(0)} ms (median of ${loads} loads)
tick in play:       ${report.tick.stepHz.toFixed(4)} steps/s (${report.tick.stepErrorPercent.toFixed(3)} % from ${TickHz.toFixed(4)} Hz) over ${report.tick.seconds.toFixed(1)} s, ${report.tick.missedTicks} ticks missed
tick lateness:      median ${report.tick.latenessMedianMs.toFixed(2)} ms, p99 ${report.tick.latenessP99Ms.toFixed(2)} ms, max ${report.tick.latenessMaxMs.toFixed(2)} ms
page's renderer:    bare page ${pct(bare)}; menu ${pct(report.cpu.menu.renderer)} (${ratio('menu')}), menu with sound ${pct(report.cpu['menu+sound'].renderer)} (${ratio('menu+sound')}), play ${pct(report.cpu.play.renderer)} (${ratio('play')}) of a core (ratio to the bare page)
menu with sound:    ${(report.cpu['menu+sound'].renderer / report.cpu.menu.renderer).toFixed(2)} x the menu before any key
all of Chromium:    bare ${pct(report.cpu.bare.total)}, menu ${pct(report.cpu.menu.total)}, menu with sound ${pct(report.cpu['menu+sound'].total)}, play ${pct(report.cpu.play.total)}
sound in play:      ${JSON.stringify(report.playSound)}`);
