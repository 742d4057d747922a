// tests/web/folder.test.mjs -- the editor's folder in the page: a sprite saved with S is listed,
// downloaded byte for byte as the runner saves it for the same keys, and still there after a
// reload of the page.
import assert from 'node:assert/strict';
import {mkdtemp, readdir, readFile, rm} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {folderFileBytes, openBrowser, openPage, sleep} from './browser.mjs';
import {runScript} from './runner.mjs';

let session;
before(async () => {
  session = await openBrowser();
});
after(async () => {
  await session?.close();
});

// Past the intro, one-pixel steps, a 4 x 3 box captured at the cursor, saved as hero.spr.
const kSaveKeys = [
  ['Space', 1000], ['Tab', 100], ['Enter', 200], ['ArrowRight', 0], ['ArrowRight', 0],
  ['ArrowRight', 0], ['ArrowDown', 0], ['ArrowDown', 100], ['Enter', 200], ['Enter', 300],
  ['Space', 300], ['KeyS', 0],
];
const kRunnerScript = 'wait 1000\ntap Space\nwait 1000\ntap Tab\nwait 100\ntap Enter\nwait 200\n' +
    'tap Right\ntap Right\ntap Right\ntap Down\ntap Down\nwait 100\ntap Enter\nwait 200\n' +
    'tap Enter\nwait 300\ntap Space\nwait 300\ntap S\ntype "hero.spr"\ntap Enter\nwait 400\n';

async function listedFiles(page) {
  return page.$$eval('#files a', (links) => links.map((link) => link.textContent));
}

async function waitForFile(dir, name, ms = 10000) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    if ((await readdir(dir)).includes(name)) return readFile(join(dir, name));
    await sleep(100);
  }
  throw new Error(`${name} was not downloaded`);
}

test('a sprite saved with S is listed, downloaded as the runner saves it, and kept', async () => {
  const reference = await runScript(kRunnerScript);
  const expected = await readFile(join(reference.dir, 'hero.spr'));
  // S keeps the palette beside the sprite.
  const expectedPalette = await readFile(join(reference.dir, 'hero.pal'));
  await reference.done();

  const downloads = await mkdtemp(join(tmpdir(), 'fernleaf-downloads-'));
  try {
    const page = await openPage(session);
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    assert.deepEqual(await listedFiles(page), [], 'the folder starts empty (intro files unlisted)');
    await sleep(1000);
    for (const [key, pause] of kSaveKeys) {
      await page.keyboard.press(key, {delay: 60});
      await sleep(pause);
    }
    await page.keyboard.type('hero.spr', {delay: 60});
    await page.keyboard.press('Enter', {delay: 60});

    const downloaded = await waitForFile(downloads, 'hero.spr');
    assert.deepEqual(downloaded, expected, 'the download is the runner\'s file byte for byte');
    await page.waitForFunction(
        () => document.getElementById('status').textContent.includes('kept in this browser'));
    assert.deepEqual(await listedFiles(page), ['hero.pal', 'hero.spr']);
    assert.deepEqual(await folderFileBytes(page, 'hero.spr'), expected);
    assert.deepEqual(await folderFileBytes(page, 'hero.pal'), expectedPalette);

    await page.reload();
    await page.waitForFunction(() => document.activeElement?.id === 'screen', {timeout: 20000});
    assert.deepEqual(await listedFiles(page), ['hero.pal', 'hero.spr'], 'still there after a reload');
    assert.deepEqual(await folderFileBytes(page, 'hero.spr'), expected);
    await page.close();
  } finally {
    await rm(downloads, {recursive: true, force: true});
  }
});
