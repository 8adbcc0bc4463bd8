// Measures the browser build in Debian's headless Chromium: the tick rate and the tick
// lateness in play over 20 s, the first frame, the site's gzipped size, and the CPU share
// of the page's renderer process in the menu and in play. Run by bench/measure_web.sh.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { TickHz, chromium, chromiumPath, gzipSize, serveSite, site } from '../tests/web/support.mjs';

const seconds = Number(process.env.MUKHA_BENCH_SECONDS || 20);
const loads = Number(process.env.MUKHA_BENCH_LOADS || 5);
const clockTicks = Number(execFileSync('getconf', ['CLK_TCK']).toString());

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function cpuSeconds(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) / clockTicks;  // utime + stime
}

function parentOf(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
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
    for (let p = pid, up = 0; p > 1 && up < 6; p = parentOf(p), ++up) if (p === root.pid) return true;
    return false;
  };
  return all.filter((p) => mine(p.pid)).map((p) => ({
    pid: p.pid, kind: (p.cmd.match(/--type=([a-z-]+)/) || [null, 'browser'])[1]}));
}

async function withBrowser(action) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mukha-bench-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), headless: true, chromiumSandbox: process.getuid() !== 0,
    viewport: {width: 960, height: 720},
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  try {
    return await action(context, profile);
  } finally {
    await context.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

async function waitForTick(page, tick) {
  await page.waitForFunction((t) => window.mukha.ticks() >= t, tick, {timeout: 120000, polling: 50});
}

// CPU seconds per second of the page's renderer (the busiest one) and of all the
// browser's processes, over `seconds`.
async function cpuShare(profile, seconds) {
  const procs = browserProcesses(profile);
  const before = new Map(procs.map((p) => [p.pid, cpuSeconds(p.pid)]));
  await new Promise((r) => setTimeout(r, seconds * 1000));
  let renderer = 0, total = 0;
  for (const p of procs) {
    let used = 0;
    try { used = cpuSeconds(p.pid) - before.get(p.pid); } catch { continue; }
    total += used;
    if (p.kind === 'renderer') renderer = Math.max(renderer, used);
  }
  return {renderer: renderer / seconds, total: total / seconds};
}

const server = await serveSite();
const report = {};
try {
  // The site's size.
  const files = fs.readdirSync(site).sort();
  report.files = Object.fromEntries(files.map((f) => [f, {bytes: fs.statSync(path.join(site, f)).size,
                                                          gzip9: gzipSize(path.join(site, f))}]));
  report.gzip9Total = files.reduce((sum, f) => sum + report.files[f].gzip9, 0);

  // The first frame, from the start of navigation, over fresh loads.
  const firsts = [];
  await withBrowser(async (context) => {
    for (let i = 0; i < loads; ++i) {
      const page = await context.newPage();
      await page.goto(server.url + 'index.html?seed=1');
      await page.waitForFunction(() => window.mukha.firstFrameMs !== null, null, {timeout: 30000});
      firsts.push(await page.evaluate(() => window.mukha.firstFrameMs));
      await page.close();
    }
  });
  report.firstFrameMs = {median: median(firsts), all: firsts};

  // The menu: nothing happens until a key.
  await withBrowser(async (context, profile) => {
    const page = await context.newPage();
    await page.goto(server.url + 'index.html?seed=1');
    await waitForTick(page, 260);
    report.menu = await cpuShare(profile, seconds);
  });

  // A game with nobody at the keys: the fly is hit, GAME OVER, the closing wander; a step
  // every tick all along.
  await withBrowser(async (context, profile) => {
    const page = await context.newPage();
    await page.goto(server.url + 'index.html?seed=1&script=300+Enter');
    await waitForTick(page, 340);
    await page.evaluate(() => window.mukha.resetTiming());
    report.play = await cpuShare(profile, seconds);
    const t = await page.evaluate(() => window.mukha.timing());
    const span = (t.lastWakeMs - t.firstWakeMs) / 1000;
    report.tick = {seconds: span,
                   clockHz: (t.lastWakeTick - t.firstWakeTick) / span,
                   stepHz: (t.wakes - 1) / span,
                   missedTicks: t.lastWakeTick - t.firstWakeTick + 1 - t.wakes,
                   latenessMedianMs: t.latenessMedianMs, latenessP99Ms: t.latenessP99Ms,
                   latenessMaxMs: t.latenessMaxMs};
    report.tick.stepErrorPercent = (report.tick.stepHz / TickHz - 1) * 100;
  });
} finally {
  server.close();
}

const pct = (x) => (x * 100).toFixed(2) + ' %';
console.log(JSON.stringify(report, null, 2));
console.log(`
site (gzip -9):     ${(report.gzip9Total / 1024).toFixed(1)} KB in all (${Object.entries(report.files)
    .map(([f, s]) => `${f} ${(s.gzip9 / 1024).toFixed(1)} KB`).join(', ')})
first frame:        ${report.firstFrameMs.median.toFixed(0)} ms (median of ${loads} loads)
tick in play:       ${report.tick.stepHz.toFixed(4)} steps/s (${report.tick.stepErrorPercent.toFixed(3)} % from ${TickHz.toFixed(4)} Hz) over ${report.tick.seconds.toFixed(1)} s, ${report.tick.missedTicks} ticks missed
tick lateness:      median ${report.tick.latenessMedianMs.toFixed(2)} ms, p99 ${report.tick.latenessP99Ms.toFixed(2)} ms, max ${report.tick.latenessMaxMs.toFixed(2)} ms
renderer CPU:       menu ${pct(report.menu.renderer)}, play ${pct(report.play.renderer)} of a core
all of Chromium:    menu ${pct(report.menu.total)}, play ${pct(report.play.total)} of a core`);
