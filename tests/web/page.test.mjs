// tests/web/page.test.mjs -- the editor in a real browser: the served page's canvas against the
// headless runner's shots, keys by their physical place, and the end of the program.
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {canvasRgb, openBrowser, openPage, sleep, waitForCanvas} from './browser.mjs';
import {runScript, viewRgb} from './runner.mjs';

let session;
before(async () => {
  session = await openBrowser();
});
after(async () => {
  await session?.close();
});

function differingPixels(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 3) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++count;
  }
  return count;
}

test('the intro plays until a key ends it, and F1 then shows the help page as the window does', async () => {
  const reference = await runScript('wait 1000\ntap Space\nwait 1000\ntap F1\nwait 500\nshot help\n');
  const help = await viewRgb(join(reference.dir, 'view', 'help.png'));
  await reference.done();

  const page = await openPage(session);
  const first = await canvasRgb(page);
  await sleep(1500);
  const later = await canvasRgb(page);
  assert.ok(differingPixels(first, later) > 0, 'the intro\'s pictures change while it plays');
  assert.ok(differingPixels(later, Buffer.alloc(later.length)) > 10000, 'the intro shows');

  // While the intro runs, F1 is only the key that ends it.
  await page.keyboard.press('F1', {delay: 100});
  await sleep(800);
  assert.notEqual(differingPixels(await canvasRgb(page), help), 0, 'no help during the intro');
  await page.keyboard.press('F1', {delay: 100});
  const shown = await waitForCanvas(page, help);
  assert.equal(differingPixels(shown, help), 0, 'help page 1 pixel for pixel as the runner');
  await page.close();
});

test('Alt+X ends the editor and the page shows the runner\'s farewell banner', async () => {
  const reference = await runScript('wait 1000\ntap Space\nwait 1000\ndown Alt\ntap X\nup Alt\n');
  await reference.done();
  assert.equal(reference.status, 0);

  const page = await openPage(session);
  await sleep(500);
  await page.keyboard.press('Space', {delay: 100});
  await sleep(800);
  await page.keyboard.down('Alt');
  await page.keyboard.press('KeyX', {delay: 100});
  await page.keyboard.up('Alt');
  await page.waitForSelector('#banner:not([hidden])', {timeout: 10000});
  const banner = await page.$eval('#banner', (element) => element.textContent);
  assert.equal(banner, reference.stdout);
  assert.ok(banner.includes('Thanks for using!!'));
  assert.equal(await page.$eval('#screen', (element) => element.hidden), true);
  await page.close();
});
