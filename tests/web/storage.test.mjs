// tests/web/storage.test.mjs -- the editor's folder as the browser keeps it: a save the storage
// refuses fails as a full disk fails, the download still comes, and nothing is listed as kept
// that is not; two tabs keep each other's files, and of two saves of one name the later wins and
// the earlier tab is told; a file can be deleted from the folder.
import assert from 'node:assert/strict';
import {mkdtemp, readdir, readFile, rm} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {canvasRgb, folderFileBytes, openBrowser, openPage, reopen, sleep, waitForCanvas}
    from './browser.mjs';
import {pressSteps, runnerScript} from './keys.mjs';
import {kFolderInTheWay, runScript, viewRgb} from './runner.mjs';

let session;
before(async () => {
  session = await openBrowser();
});
after(async () => {
  await session?.close();
});

const kPastIntro = [['wait', 1000], ['tap', 'Space', 1000]];
// A box `width` pixels wide captured at the cursor and saved as `name`; the save's message
// stays on the screen.
function saveSteps(name, width) {
  return [
    ['tap', 'Tab', 100], ['tap', 'Enter', 200],
    ...Array.from({length: width - 1}, () => ['tap', 'Right', 0]), ['tap', 'Down', 0],
    ['wait', 100], ['tap', 'Enter', 200], ['tap', 'Enter', 300], ['tap', 'Space', 300],
    ['tap', 'S', 0], ['type', name], ['tap', 'Enter', 600],
  ];
}

async function listedFiles(page) {
  return page.$$eval('#files a', (links) => links.map((link) => link.textContent));
}

async function status(page) {
  return page.$eval('#status', (line) => ({text: line.textContent, kind: line.className}));
}

async function waitForStatus(page, part) {
  await page.waitForFunction((wanted) => document.getElementById('status').textContent
                                             .includes(wanted), {timeout: 15000}, part);
  return status(page);
}

async function waitForDownload(dir, name, ms = 10000) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    if ((await readdir(dir)).includes(name)) return readFile(join(dir, name));
    await sleep(100);
  }
  throw new Error(`${name} was not downloaded`);
}

async function downloadsTo(page, dir) {
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir});
}

test('a save the full storage refuses fails as a full disk does, is downloaded, and is not kept', async () => {
  // The window's failed save (a folder in the sprite's place), and its sprite saved elsewhere.
  const failSteps = [...kPastIntro, ...saveSteps('hero.spr', 4), ['shot', 'failed'],
                     ['tap', 'Space', 400], ['tap', 'F1', 500], ['shot', 'help']];
  const failing = await runScript(runnerScript(failSteps), {'hero.spr': kFolderInTheWay});
  const failed = await viewRgb(join(failing.dir, 'view', 'failed.png'));
  const help = await viewRgb(join(failing.dir, 'view', 'help.png'));
  await failing.done();
  const saving = await runScript(runnerScript([...kPastIntro, ...saveSteps('hero.spr', 4)]));
  const expected = await readFile(join(saving.dir, 'hero.spr'));
  await saving.done();

  const downloads = await mkdtemp(join(tmpdir(), 'fernleaf-downloads-'));
  try {
    const page = await openPage(session);
    await downloadsTo(page, downloads);
    const cdp = await page.createCDPSession();
    await cdp.send('Storage.overrideQuotaForOrigin', {origin: new URL(session.base).origin,
                                                      quotaSize: 1});
    await pressSteps(page, [...kPastIntro, ...saveSteps('hero.spr', 4)]);
    assert.ok((await waitForCanvas(page, failed)).equals(failed),
              'the editor says "Can\'t write sprite!" as the window does for a full disk');
    assert.deepEqual(await waitForDownload(downloads, 'hero.spr'), expected,
                     'the download still comes, whole');
    const told = await status(page);
    assert.equal(told.kind, 'failed');
    assert.match(told.text, /NOT in the folder/);
    assert.deepEqual(await listedFiles(page), [], 'nothing listed as kept');
    // The editor goes on taking keys.
    await pressSteps(page, [['tap', 'Space', 400], ['tap', 'F1', 0]]);
    assert.ok((await waitForCanvas(page, help)).equals(help), 'the keys still work');

    await cdp.send('Storage.overrideQuotaForOrigin', {origin: new URL(session.base).origin});
    assert.ok(await reopen(page), 'a reload asks first: the sprite is not saved');
    assert.deepEqual(await listedFiles(page), [], 'nothing there after a reload either');
    await page.close();
  } finally {
    await rm(downloads, {recursive: true, force: true});
  }
});

test('two tabs keep each other\'s files; of two saves of one name the later wins, and the earlier tab is told', async () => {
  const first = await openPage(session);
  const second = await openPage(session);
  await pressSteps(first, kPastIntro);
  await pressSteps(second, kPastIntro);

  await first.bringToFront();
  await pressSteps(first, saveSteps('one.spr', 3));
  await waitForStatus(first, 'kept in this browser');
  await second.bringToFront();
  await pressSteps(second, saveSteps('two.spr', 5));
  await waitForStatus(second, 'kept in this browser');
  for (const page of [first, second]) {
    // Each sprite with its palette beside it.
    await page.waitForFunction(() => document.querySelectorAll('#files a').length === 4);
    assert.deepEqual(await listedFiles(page), ['one.pal', 'one.spr', 'two.pal', 'two.spr']);
  }

  // The same name: the first tab's save, then a different sprite from the second tab.
  await pressSteps(second, [['tap', 'Space', 300]]);
  await first.bringToFront();
  await pressSteps(first, [['tap', 'Space', 300], ['tap', 'S', 0], ['type', 'one.spr'],
                           ['tap', 'Enter', 600]]);
  await waitForStatus(first, 'Saved one.spr');
  const earlier = await folderFileBytes(first, 'one.spr');
  await second.bringToFront();
  // one.spr is another sprite's file to the second tab: Y to "<one.spr> exists! Replace it?".
  await pressSteps(second, [['tap', 'S', 0], ['type', 'one.spr'], ['tap', 'Enter', 600],
                            ['tap', 'Y', 600]]);
  await waitForStatus(second, 'Saved one.spr');
  const later = await folderFileBytes(second, 'one.spr');
  assert.notDeepEqual(later, earlier, 'the two tabs saved different sprites');
  const told = await waitForStatus(first, 'saved again in another tab');
  assert.equal(told.kind, 'warning');
  assert.deepEqual(await folderFileBytes(first, 'one.spr'), later, 'the first tab lists the later');
  assert.deepEqual(await folderFileBytes(first, 'two.spr'), await folderFileBytes(second, 'two.spr'));

  await first.close();
  await reopen(second);
  assert.deepEqual(await listedFiles(second), ['one.pal', 'one.spr', 'two.pal', 'two.spr'],
                   'both kept');
  assert.deepEqual(await folderFileBytes(second, 'one.spr'), later, 'the later save kept');
  await second.close();
});

test('a file in the folder is deleted after a question, and stays deleted', async () => {
  const page = await openPage(session);
  await pressSteps(page, [...kPastIntro, ...saveSteps('gone.spr', 2), ['tap', 'Space', 300]]);
  await waitForStatus(page, 'kept in this browser');
  const screen = await canvasRgb(page);
  const listedBefore = await listedFiles(page);
  assert.ok(listedBefore.includes('gone.spr'));

  // Asked and declined: nothing changes.
  page.once('dialog', (dialog) => dialog.dismiss());
  await page.click('#files button[aria-label="Delete gone.spr"]');
  await sleep(300);
  assert.deepEqual(await listedFiles(page), listedBefore);

  let question = '';
  page.once('dialog', (dialog) => {
    question = dialog.message();
    dialog.accept();
  });
  await page.click('#files button[aria-label="Delete gone.spr"]');
  await waitForStatus(page, 'Deleted gone.spr');
  assert.match(question, /Delete gone\.spr/);
  assert.ok(!(await listedFiles(page)).includes('gone.spr'));
  assert.equal(await page.evaluate(() => document.activeElement?.id), 'screen',
               'the keys go back to the editor');
  assert.ok((await canvasRgb(page)).equals(screen));
  await reopen(page);
  assert.ok(!(await listedFiles(page)).includes('gone.spr'), 'still gone after a reload');
  await page.close();
});
