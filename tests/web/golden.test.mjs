// The golden recordings (tests/golden/) played in the browser build as on the headless host:
// the same exit code, the same output and the same state at the end. A build whose
// WebAssembly goes another way than the native program is a desync (exit code 3, or another
// state), whatever the page shows.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { repo, siteInBrowser } from './support.mjs';

const golden = path.join(repo, 'tests/golden');
const names = fs.readdirSync(golden).filter((f) => f.endsWith('.rec')).map((f) => f.slice(0, -4)).sort();

// What NAME.expected says a playback gives.
function expected(name) {
  const lines = fs.readFileSync(path.join(golden, name + '.expected'), 'utf8').split('\n');
  const fact = (prefix) => lines.find((l) => l.startsWith(prefix)).slice(prefix.length);
  const trace = lines.findIndex((l) => l.startsWith('sound trace: '));
  return {format: Number(/^format (\d+)/.exec(lines[0])[1]),
          hash: fact('state at the end: '), code: Number(fact('playback exit code: ')),
          output: lines.slice(trace + 1).join('\n').replace(/\n$/, '')};
}

const web = siteInBrowser({golden});

describe('the golden recordings in WebAssembly', {concurrency: true}, () => {
  test('there are some', () => assert.ok(names.length >= 5, names.join(' ')));
  for (const name of names) {
    test(name, async () => {
      const want = expected(name);
      // As fast as it goes, on the headless host inside the page's program.
      const page = await web.open(`timedemo=golden/${name}.rec`);
      await page.waitForFunction(() => window.mukha.ended !== null, null, {timeout: 60000});
      const got = await page.evaluate(() => ({
        code: window.mukha.ended, hash: window.mukha.stateHash,
        banner: document.getElementById('banner').hidden ? '' : document.getElementById('banner').textContent,
        error: document.getElementById('error').hidden ? '' : document.getElementById('error').textContent,
      }));
      assert.equal(got.error, '', name);
      assert.equal(got.code, want.code, name);
      // (The first format's recordings hold the state in the digest of their day.)
      assert.equal(want.format === 1 ? got.hash.first : got.hash.now, want.hash, `${name}: the state at the end`);
      // The output less the timedemo's own line, which tells how fast it went.
      assert.equal(got.banner.split('\n').filter((l) => !l.startsWith('timedemo: ')).join('\n'),
                   want.output, name);
      await page.context().close();
    });
  }

  test('exit played in the page at its own speed, as a player watches it', async () => {
    const want = expected('exit');
    const page = await web.open('play=golden/exit.rec');
    await page.waitForFunction(() => window.mukha.ended !== null, null, {timeout: 60000});
    assert.equal(await page.evaluate(() => window.mukha.ended), want.code);
    assert.equal(await page.evaluate(() => window.mukha.stateHash.now), want.hash);
    assert.equal(await page.textContent('#banner'), want.output);
    await page.context().close();
  });
});
