// The runs the page keeps: a game played by keys stands in the page's tables after a reload
// (the run so far, kept as the page went, verified at the next start, even when the store
// lost the page's last write); a run ended by EXIT is
// kept whole and downloads as the file the desktop writes, which the native program verifies
// to the page's own line; a desktop recording dropped on the page is verified and played back.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { binary, repo, siteInBrowser, waitForFly, waitForTick } from './support.mjs';

const web = siteInBrowser();

// Skips the title, starts a game, fires twice and leaves it with Esc; back in the menu.
async function playAGame(page) {
  await waitForTick(page, 30);
  await page.keyboard.press('Escape');
  await waitForTick(page, 224);
  await page.keyboard.press('Enter');
  await waitForFly(page);
  for (const k of ['Space', 'ArrowLeft', 'ArrowLeft', 'Space']) {
    await page.keyboard.press(k);
    await page.waitForTimeout(300);
  }
  await page.keyboard.press('Escape');
  await page.waitForTimeout(1500);
}

const verified = (page) => page.waitForFunction(
    () => window.mukha.runs().length > 0 && window.mukha.runs().every((r) => r.verdict), null,
    {timeout: 30000});

describe('the runs kept in the page', {concurrency: true}, () => {
  test('a game played by keys stands in the tables after a reload', async () => {
    const page = await web.open('');
    await playAGame(page);
    // The store's writes as the page goes are lost here, as one begun then may be: the next
    // page has the run all the same.
    await page.evaluate(() => { IDBObjectStore.prototype.put = () => {}; });
    await page.reload();
    await verified(page);
    const runs = await page.evaluate(() => window.mukha.runs());
    assert.equal(runs.length, 1, JSON.stringify(runs));
    assert.equal(runs[0].verdict.code, 0, runs[0].verdict.message);
    assert.match(runs[0].name, /^mukha-\d{8}-\d{6}\.rec$/);
    assert.equal(runs[0].verdict.games.length, 1);
    assert.equal(runs[0].verdict.games[0].outcome, 'left with Esc');
    assert.match(runs[0].verdict.games[0].line, /^left with Esc, \d+ kills?, 1 shot, /);

    await page.click('#runs-button');
    const tables = await page.textContent('#runs-tables');
    assert.match(tables, /Most kills in a game/);
    assert.ok(tables.includes(runs[0].name), tables);
    assert.match(tables, /No won game yet/);
    // The panel holds the game still; Esc closes it and the game goes on.
    const ticks = await page.evaluate(() => window.mukha.ticks());
    await page.waitForTimeout(500);
    assert.ok(await page.evaluate(() => window.mukha.ticks()) - ticks <= 1, 'the game stood still');
    await page.keyboard.press('Escape');
    assert.equal(await page.isHidden('#runs'), true);
    await page.waitForTimeout(500);
    assert.ok(await page.evaluate(() => window.mukha.ticks()) - ticks >= 5, 'the game goes on');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('a run ended by EXIT downloads as the file the desktop verifies to the same line', async () => {
    const page = await web.open('', {acceptDownloads: true});
    await playAGame(page);
    for (const k of ['ArrowDown', 'ArrowDown', 'Enter']) {
      await page.keyboard.press(k);
      await page.waitForTimeout(200);
    }
    await page.waitForFunction(() => window.mukha.ended !== null, null, {timeout: 20000});
    await verified(page);
    const runs = await page.evaluate(() => window.mukha.runs());
    assert.equal(runs.length, 1);
    assert.equal(runs[0].verdict.code, 0, runs[0].verdict.message);

    await page.click('#end-runs');
    const [download] = await Promise.all([page.waitForEvent('download'),
                                          page.click('#runs-list button')]);
    assert.equal(download.suggestedFilename(), runs[0].name);
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mukha-runs-'));
    const file = path.join(dir, runs[0].name);
    await download.saveAs(file);
    const run = spawnSync(binary, ['--verify', file], {encoding: 'utf8'});
    assert.equal(run.status, 0, run.stderr);
    assert.equal(run.stdout, `${file}: game 1: ${runs[0].verdict.games[0].line}\n`);
    assert.ok((await page.textContent('#runs-list')).includes('game 1: ' + runs[0].verdict.games[0].line));
    fs.rmSync(dir, {recursive: true, force: true});
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('a desktop recording dropped on the page is verified and played back', async () => {
    const golden = path.join(repo, 'tests/golden');
    const expected = fs.readFileSync(path.join(golden, 'exit.expected'), 'utf8');
    const page = await web.open('seed=4');
    await waitForTick(page, 10);
    const bytes = fs.readFileSync(path.join(golden, 'exit.rec')).toString('base64');
    await page.evaluate((data) => {
      const file = new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], 'exit.rec');
      const drop = new DataTransfer();
      drop.items.add(file);
      document.dispatchEvent(new DragEvent('drop', {dataTransfer: drop, bubbles: true, cancelable: true}));
    }, bytes);
    await page.waitForURL((url) => url.search === '', {timeout: 10000});
    await page.waitForFunction(() => window.mukha.played !== null, null, {timeout: 10000});
    assert.equal(await page.textContent('#runline'), 'Playing exit.rec: no game played');
    await page.waitForFunction(() => window.mukha.ended !== null, null, {timeout: 60000});
    assert.equal(await page.evaluate(() => window.mukha.ended), 0);
    assert.equal(await page.evaluate(() => window.mukha.stateHash.now),
                 /state at the end: (\S+)/.exec(expected)[1]);
    // The run that was going on when it was dropped is kept; the playback is not a run.
    const runs = await page.evaluate(() => window.mukha.runs());
    assert.equal(runs.length, 1);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});
