// tests/web/page_points.test.mjs -- what the page itself promises: the canvas fits the window
// with the controls under it, the line under the canvas tells what really happened (a refused
// file, reduced colours, a warning of the start), keys work again after a cancelled Open, the
// page opened as a file says how to serve it, and its server lets a second visit download only
// what changed.
import assert from 'node:assert/strict';
import {mkdtemp, rm, writeFile} from 'node:fs/promises';
import {get} from 'node:http';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {encode} from 'fast-png';

import {dropOnCanvas, openBrowser, openPage, waitForCanvas, webDir} from './browser.mjs';
import {pressSteps} from './keys.mjs';
import {runScript, viewRgb} from './runner.mjs';

let session;
before(async () => {
  session = await openBrowser();
});
after(async () => {
  await session?.close();
});

const kPastIntro = [['wait', 1000], ['tap', 'Space', 1000]];

async function status(page) {
  return page.$eval('#status', (line) => ({text: line.textContent, kind: line.className}));
}

async function waitForStatus(page, part) {
  await page.waitForFunction((wanted) => document.getElementById('status').textContent
                                             .includes(wanted), {timeout: 15000}, part);
  return status(page);
}

for (const [width, height] of [[1366, 657], [1920, 1080], [390, 844], [800, 600]]) {
  test(`at ${width} x ${height} the whole canvas and the line under it are in view, as large as fits`, async () => {
    const page = await session.browser.newPage();
    await page.setViewport({width, height});
    await page.goto(session.base + 'fernleaf-spriter.html');
    await page.waitForFunction(() => document.activeElement?.id === 'screen', {timeout: 20000});
    const layout = await page.evaluate(() => {
      const picture = document.getElementById('screen');
      const box = picture.getBoundingClientRect();
      return {
        width: picture.clientWidth, height: picture.clientHeight, bottom: box.bottom,
        right: box.right, bar: document.querySelector('.bar').getBoundingClientRect().bottom,
      };
    });
    assert.ok(layout.bottom <= height, `the canvas's bottom row (${layout.bottom}) is in view`);
    assert.ok(layout.bar <= height, 'the Open button and the status line are in view');
    assert.ok(layout.right <= width, 'no wider than the window');
    assert.equal(layout.width * 3, layout.height * 4, 'shown at 4:3');
    // A whole multiple of 320 x 240 (halves below two), and the next one up would not fit.
    const scale = layout.width / 320;
    assert.equal(scale * 2, Math.round(scale * 2), `a crisp scale (${scale})`);
    const step = scale >= 2 ? 1 : 0.5;
    // (The bar's bottom margin and the page's bottom padding take 20 pixels.)
    assert.ok(layout.bar + 20 + 240 * step > height || layout.right + 16 + 320 * step > width,
              `scale ${scale} is the largest that fits`);
    await page.close();
  });
}

// A sprite file's magic and a frame count, then nothing: not a sprite the editor takes.
const kBrokenSprite = Buffer.concat([Buffer.from('TALVORNsprite\0\0\x01\x05\0', 'latin1'),
                                     Buffer.from([2, 0, 1])]);

test('a file the editor refuses shows its failure under the canvas, as the screen shows it', async () => {
  const reference = await runScript('wait 1000\ntap Space\nwait 1000\ndrop "broken.spr"\n' +
                                    'wait 500\nshot refused\n', {'broken.spr': kBrokenSprite});
  const refused = await viewRgb(join(reference.dir, 'view', 'refused.png'));
  await reference.done();
  const page = await openPage(session);
  await pressSteps(page, kPastIntro);
  await dropOnCanvas(page, 'broken.spr', kBrokenSprite);
  assert.ok((await waitForCanvas(page, refused)).equals(refused));
  const told = await waitForStatus(page, 'broken.spr');
  assert.deepEqual(told, {text: '<broken.spr> is not a SPRITE file', kind: 'failed'});
  await page.close();
});

// A true-colour PNG of many colours all over it, the picture larger than the screen or not.
function manyColours(width, height) {
  const data = new Uint8Array(width * height * 3);
  for (let i = 0; i < width * height; ++i) {
    data.set([(i * 4) & 255, (i >> 4) & 255, (i * 7) & 255], i * 3);
  }
  return Buffer.from(encode({width, height, data, channels: 3, depth: 8}));
}

for (const [width, height] of [[64, 64], [640, 400]]) {
  test(`a ${width} x ${height} true-colour picture of more than 255 colours loads and says "COLOURS reduced!"`, async () => {
    const page = await openPage(session);
    await pressSteps(page, kPastIntro);
    await dropOnCanvas(page, 'many.png', manyColours(width, height));
    const told = await waitForStatus(page, 'many.png:');
    assert.deepEqual(told, {text: 'Opened many.png: COLOURS reduced! : <many.png>',
                            kind: 'warning'});
    const loaded = await page.evaluate(() => performance.getEntriesByType('resource')
                                                 .map((entry) => entry.name));
    assert.ok(loaded.some((name) => name.endsWith('/web_picture_worker.mjs')),
              'decoded in a Worker, off the page\'s own thread');
    await page.close();
  });
}

test('a warning of the start stays under the canvas while the editor runs', async () => {
  const page = await session.browser.newPage();
  // A browser that keeps no files for the page.
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', {value: {open() { throw new Error('no storage'); }}});
  });
  await page.goto(session.base + 'fernleaf-spriter.html');
  await page.waitForFunction(() => document.activeElement?.id === 'screen', {timeout: 20000});
  await pressSteps(page, [...kPastIntro, ['tap', 'F1', 500], ['tap', 'Esc', 500]]);
  const told = await status(page);
  assert.equal(told.kind, 'warning');
  assert.match(told.text, /This browser keeps no files for the page/);
  await page.close();
});

test('after a cancelled Open the keys reach the editor again', async () => {
  const reference = await runScript('wait 1000\ntap Space\nwait 1000\ntap F1\nwait 500\nshot help\n');
  const help = await viewRgb(join(reference.dir, 'view', 'help.png'));
  await reference.done();
  const page = await openPage(session);
  await pressSteps(page, kPastIntro);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
  await chooser.cancel();
  await page.waitForFunction(() => document.activeElement?.id === 'screen', {timeout: 5000});
  await pressSteps(page, [['tap', 'F1', 0]]);
  assert.ok((await waitForCanvas(page, help)).equals(help), 'F1 shows the help page');
  await page.close();
});

test('opened as a file, the page says at once that it must be served, and how', async () => {
  const page = await session.browser.newPage();
  await page.goto('file://' + join(webDir, 'fernleaf-spriter.html'));
  const told = await status(page);
  assert.equal(told.kind, 'failed');
  assert.match(told.text, /must be served/);
  assert.match(told.text, /tools\/setup\.sh web/);
  await page.close();
});

function fetchHead(url, headers = {}) {
  return new Promise((ok, fail) => {
    get(url, {headers}, (response) => {
      response.resume();
      response.on('end', () => ok(response));
    }).on('error', fail);
  });
}

test('the page\'s server answers a second visit with "not modified" until a file changes', async () => {
  const {serve} = await import('../../tools/serve_web.mjs');
  const dir = await mkdtemp(join(tmpdir(), 'fernleaf-serve-'));
  const server = await serve(dir, 0);
  try {
    await writeFile(join(dir, 'fernleaf-spriter.wasm'), 'first');
    const url = `http://127.0.0.1:${server.address().port}/fernleaf-spriter.wasm`;
    const first = await fetchHead(url);
    assert.equal(first.statusCode, 200);
    const etag = first.headers.etag;
    assert.ok(etag && first.headers['last-modified']);
    assert.equal((await fetchHead(url, {'If-None-Match': etag})).statusCode, 304);
    assert.equal((await fetchHead(url, {'If-Modified-Since': first.headers['last-modified']}))
                     .statusCode, 304);
    await new Promise((ok) => setTimeout(ok, 20));
    await writeFile(join(dir, 'fernleaf-spriter.wasm'), 'second, longer');
    assert.equal((await fetchHead(url, {'If-None-Match': etag})).statusCode, 200,
                 'a changed file comes again');
  } finally {
    server.close();
    await rm(dir, {recursive: true, force: true});
  }
});
