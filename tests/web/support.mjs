// What the browser tests and the measurements share: the site served on 127.0.0.1 by a
// server of our own, Debian's Chromium driven by Playwright, and the native binary.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export { chromium };

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '../..');
export const site = process.env.MUKHA_SITE || path.join(repo, 'build-web/site');
export const binary = process.env.MUKHA_BINARY || path.join(repo, 'build/mukha');

// The tick: 1,193,182 / 65,536 Hz.
export const TickHz = 1193182 / 65536;

const Types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
               '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
               '.png': 'image/png', '.svg': 'image/svg+xml'};

// Every file under `dir`, by its path from there.
function filesUnder(dir, prefix = '') {
  const found = new Map();
  for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) {
      for (const [name, f] of filesUnder(file, prefix + entry.name + '/')) found.set(name, f);
    } else {
      found.set(prefix + entry.name, file);
    }
  }
  return found;
}

// Serves the site's files (and nothing else) on a free port of 127.0.0.1; `extra` maps
// more folders to where they appear (tests/golden/ as golden/), and `put(name, text)` serves
// other contents for a file from then on (a new build's).
export async function serveSite(extra = {}) {
  const replaced = new Map();
  const files = filesUnder(site);
  for (const [prefix, dir] of Object.entries(extra)) {
    for (const [name, file] of filesUnder(dir, prefix + '/')) files.set(name, file);
  }
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname.slice(1)) || 'index.html';
    if (!files.has(name)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': Types[path.extname(name)] || 'application/octet-stream',
                             'Cache-Control': 'no-store'});
    if (replaced.has(name)) {
      response.end(replaced.get(name));
    } else {
      fs.createReadStream(files.get(name)).pipe(response);
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close(),
          put: (name, text) => replaced.set(name, text)};
}

// Debian's Chromium from PATH; Playwright never downloads a browser of its own.
export function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    for (const dir of (process.env.PATH || '').split(':')) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch { /* not here */ }
    }
  }
  throw new Error('chromium not found on PATH (apt-get install chromium)');
}

// Headless Chromium with a fresh profile that talks to nothing but our server. The sandbox
// stays on, except as root, where Chromium refuses to start with it.
export function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}

// Opens the page at `query` in a context of its own (with `options` for it, a viewport of
// 960x720 unless they say otherwise, and `init`, a script run in the page before its own);
// page errors fail the test that reads them.
export async function openPage(browser, base, query, {init, ...options} = {}) {
  const context = await browser.newContext({viewport: {width: 960, height: 720}, ...options});
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(base + 'index.html' + (query ? '?' + query : ''));
  return page;
}

// The site served and one browser launched for the tests of a file (or of the suite it is
// called in), closed after them: `web.open(query, options)` opens a page of it as openPage does,
// `web.server` and `web.browser` are there once the tests run.
export function siteInBrowser(serveOptions) {
  const web = {
    server: null,
    browser: null,
    open: (query, options) => openPage(web.browser, web.server.url, query, options),
  };
  before(async () => {
    web.server = await serveSite(serveOptions);
    web.browser = await launchBrowser();
  });
  after(async () => {
    await web.browser?.close();
    web.server?.close();
  });
  return web;
}

export async function waitForTick(page, tick, timeoutMs = 60000) {
  await page.waitForFunction((t) => window.mukha.ticks() !== null && window.mukha.ticks() >= t,
                             tick, {timeout: timeoutMs, polling: 20});
}

// The picture as RGB bytes, 320x200, read inside the page as soon as the clock reaches
// `tick` (so that no later step is drawn meanwhile); `.tick` is the tick it was read at. The
// canvas holds the picture scaled to the page: each Screen pixel is read at its centre,
// where the scaler copies it whole.
export async function canvasRgb(page, tick = 0, timeoutMs = 60000) {
  const {at, base64} = await page.evaluate(async ({tick, timeoutMs}) => {
    const end = performance.now() + timeoutMs;
    while (window.mukha.ticks() === null || window.mukha.ticks() < tick) {
      if (performance.now() > end) throw new Error('tick ' + tick + ' not reached');
      await new Promise((r) => setTimeout(r, 2));
    }
    const at = window.mukha.ticks();
    const c = document.getElementById('screen');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let text = '';
    for (let y = 0; y < 200; ++y) {
      const row = Math.floor((y + 0.5) * c.height / 200);
      for (let x = 0; x < 320; ++x) {
        const i = (row * c.width + Math.floor((x + 0.5) * c.width / 320)) * 4;
        text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
      }
    }
    return {at, base64: btoa(text)};
  }, {tick, timeoutMs});
  const rgb = new Uint8Array(Buffer.from(base64, 'base64'));
  rgb.tick = at;
  return rgb;
}

function rgbOf(rgba) {
  const rgb = new Uint8Array((rgba.length / 4) * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4) {
    rgb[j++] = rgba[i];
    rgb[j++] = rgba[i + 1];
    rgb[j++] = rgba[i + 2];
  }
  return rgb;
}

// A PNG file decoded by the browser, as RGB bytes.
export async function pngRgb(page, file) {
  const data = await page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return Array.from(context.getImageData(0, 0, bitmap.width, bitmap.height).data);
  }, fs.readFileSync(file).toString('base64'));
  return rgbOf(data);
}

// Pixels that differ between two RGB pictures of 320x200, within the rectangle given.
export function differingPixels(a, b, {x0 = 0, y0 = 0, x1 = 320, y1 = 200} = {}) {
  let n = 0;
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const i = (y * 320 + x) * 3;
      if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++n;
    }
  }
  return n;
}

// The script of an address (`;` between lines) as a file's text.
export function scriptText(query) {
  const script = new URLSearchParams(query).get('script');
  return script.split(';').join('\n') + '\n';
}

// Runs the native binary headless with a script file named `script` in a folder of its
// own, as the page names it; returns its exit status, stdout, stderr and the folder.
const folders = [];
process.on('exit', () => folders.forEach((dir) => fs.rmSync(dir, {recursive: true, force: true})));

export function runHeadless(script, args) {
  const dir = fs.mkdtempSync(path.join(fs.realpathSync(process.env.TMPDIR || '/tmp'), 'mukha-web-'));
  folders.push(dir);
  if (script !== null) fs.writeFileSync(path.join(dir, 'script'), script);
  const result = spawnSync(binary, ['--headless', ...(script !== null ? ['--script', 'script'] : []), ...args],
                           {cwd: dir, encoding: 'utf8'});
  return {status: result.status, stdout: result.stdout, stderr: result.stderr, dir};
}

// The headless host's screenshots of a run with the address's seed and script (and --seed 1
// without one), at the ticks given.
export function headlessShots(query, ticks) {
  const params = new URLSearchParams(query);
  const run = runHeadless(params.has('script') ? scriptText(query) : null,
                          ['--seed', params.get('seed') || '1', '--until', String(Math.max(...ticks) + 1),
                           ...ticks.flatMap((t) => ['--screenshot', `${t}:${t}.png`])]);
  if (run.status !== 0) throw new Error(run.stderr);
  return Object.fromEntries(ticks.map((t) => [t, path.join(run.dir, `${t}.png`)]));
}

// The top row of the fly in play (its wings' cyan, colours 181 to 185), from the Screen.
export async function flyTop(page) {
  return page.evaluate(() => {
    const s = window.mukha.screen();
    for (let y = 90; y < 200; ++y) {
      for (let x = 0; x < 320; ++x) {
        const c = s[y * 320 + x];
        if (c >= 181 && c <= 185) return y;
      }
    }
    return null;
  });
}

// Waits until a game's fly has risen into play (FlyIn, before which no key moves it).
export async function waitForFly(page, timeoutMs = 20000) {
  await page.waitForFunction(() => {
    const s = window.mukha.screen();
    if (!s) return false;
    const first = s.findIndex((c, i) => i >= 90 * 320 && c >= 181 && c <= 185);
    return first >= 0 && first < 131 * 320;
  }, null, {timeout: timeoutMs, polling: 20});
  await page.waitForTimeout(150);
}

// The fly's middle column in play, from the Screen.
export async function flyMiddle(page) {
  return page.evaluate(() => {
    const s = window.mukha.screen();
    let sum = 0, n = 0;
    for (let y = 90; y < 200; ++y) {
      for (let x = 0; x < 320; ++x) {
        const c = s[y * 320 + x];
        if (c >= 181 && c <= 185) {
          sum += x;
          ++n;
        }
      }
    }
    return n ? sum / n : null;
  });
}

export function gzipSize(file) {
  return Number(execFileSync('sh', ['-c', 'gzip -9c "$1" | wc -c', 'sh', file]).toString().trim());
}
