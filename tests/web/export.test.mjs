// tests/web/export.test.mjs -- the page's export buttons run the sprite tool's own export and
// anim: the sheet, its description and the GIF of a sprite the page saved, with the palette
// saved beside it, decode to what the desktop's fernleaf-sprite makes of the same two files.
import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import {mkdtemp, readdir, readFile, rm, writeFile} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import {promisify} from 'node:util';

import {decode} from 'fast-png';
import omggif from 'omggif';

import {folderFileBytes, openBrowser, openPage, sleep, toolExe} from './browser.mjs';
import {pressSteps} from './keys.mjs';

const run = promisify(execFile);

let session;
before(async () => {
  session = await openBrowser();
});
after(async () => {
  await session?.close();
});

const arrows = (key, n) => Array.from({length: n}, () => ['tap', key, 0]);
// Past the intro, two frames of different sizes saved as two.spr (two.pal beside it).
const kMakeFiles = [
  ['wait', 1000], ['tap', 'Space', 1000], ['tap', 'Tab', 100], ['tap', 'Enter', 200],
  ...arrows('Right', 3), ...arrows('Down', 2), ['wait', 100], ['tap', 'Enter', 200],
  ['tap', 'Enter', 300], ['tap', 'Space', 300], ['tap', 'A', 200], ['tap', 'Y', 300],
  ['tap', 'PgUp', 300], ['hold', 'Esc', 400], ['wait', 300], ...arrows('Left', 4),
  ...arrows('Up', 2), ['tap', 'Enter', 200], ...arrows('Right', 5), ...arrows('Down', 7),
  ['wait', 100], ['tap', 'Enter', 200], ['tap', 'Enter', 300], ['tap', 'Space', 300],
  ['tap', 'S', 0], ['type', 'two.spr'], ['tap', 'Enter', 500], ['tap', 'Space', 300],
];

async function downloaded(dir, names, ms = 20000) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    const there = await readdir(dir);
    if (names.every((name) => there.includes(name))) {
      return Object.fromEntries(await Promise.all(
          names.map(async (name) => [name, await readFile(join(dir, name))])));
    }
    await sleep(100);
  }
  throw new Error(`${names.join(', ')} not downloaded`);
}

// A PNG as what shows: size, indices, colours and see-through entries.
function pngContent(bytes) {
  const png = decode(bytes);
  return {width: png.width, height: png.height, depth: png.depth, data: Array.from(png.data),
          palette: png.palette.map((c) => c.slice(0, 3)),
          clear: png.palette.map((c, i) => (c.length === 4 ? c[3] : png.transparency?.[i] ?? 255))};
}

// A GIF's frames as they show (RGBA, see-through pixels clear), each with its delay, how it
// leaves the screen and its see-through entry.
function gifContent(bytes) {
  const gif = new omggif.GifReader(new Uint8Array(bytes));
  const frames = [];
  for (let i = 0; i < gif.numFrames(); ++i) {
    const info = gif.frameInfo(i);
    const rgba = new Uint8Array(gif.width * gif.height * 4);
    gif.decodeAndBlitFrameRGBA(i, rgba);
    frames.push({delay: info.delay, transparent: info.transparent_index, disposal: info.disposal,
                 place: [info.x, info.y, info.width, info.height], rgba: Buffer.from(rgba)});
  }
  return {width: gif.width, height: gif.height, loop: gif.loopCount(), frames};
}

test('the sheet with its JSON and the GIF come out of the page as the sprite tool makes them', async () => {
  const downloads = await mkdtemp(join(tmpdir(), 'fernleaf-downloads-'));
  const desk = await mkdtemp(join(tmpdir(), 'fernleaf-tool-'));
  try {
    const page = await openPage(session);
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    assert.equal(await page.$eval('#export-sheet', (button) => button.disabled), true,
                 'nothing to export before a sprite is saved or opened');
    await pressSteps(page, kMakeFiles);
    await page.waitForFunction(() => Array.from(document.querySelectorAll('#files a'))
                                         .some((link) => link.textContent === 'two.pal'));
    await page.click('#export-sheet');
    const sheet = await downloaded(downloads, ['two.png', 'two.json']);
    assert.match(await page.$eval('#status', (line) => line.textContent), /two\.pal/,
                 'the palette beside the sprite gave the colours');
    // The key does what the button does.
    await page.focus('#screen');
    await page.keyboard.down('Control');
    await page.keyboard.down('Shift');
    await page.keyboard.press('KeyG');
    await page.keyboard.up('Shift');
    await page.keyboard.up('Control');
    const {'two.gif': gif} = await downloaded(downloads, ['two.gif']);

    await writeFile(join(desk, 'two.spr'), await folderFileBytes(page, 'two.spr'));
    await writeFile(join(desk, 'two.pal'), await folderFileBytes(page, 'two.pal'));
    await page.close();
    await run(toolExe, ['export', 'two.spr', '--palette', 'two.pal', '--out', 'two.png', '--json',
                        'two.json'], {cwd: desk});
    await run(toolExe, ['anim', 'two.spr', '--palette', 'two.pal', '--out', 'two.gif'],
              {cwd: desk});

    // Each export stamps its pair anew; all else is the same.
    const unstamped = (bytes) => {
      const description = JSON.parse(bytes);
      assert.match(description.meta.exportStamp, /^\d{8}T\d{6}Z-/);
      delete description.meta.exportStamp;
      return description;
    };
    assert.deepEqual(unstamped(sheet['two.json']),
                     unstamped(await readFile(join(desk, 'two.json'))), 'the same description');
    const shown = pngContent(sheet['two.png']);
    assert.ok(shown.width > 9 && shown.data.some((v) => v !== 0), 'a sheet with the frames on it');
    assert.deepEqual(shown, pngContent(await readFile(join(desk, 'two.png'))), 'the same sheet');
    const frames = gifContent(gif);
    assert.equal(frames.frames.length, 2);
    assert.ok(!frames.frames[0].rgba.equals(frames.frames[1].rgba), 'two different frames');
    assert.deepEqual(frames, gifContent(await readFile(join(desk, 'two.gif'))), 'the same GIF');
  } finally {
    await rm(downloads, {recursive: true, force: true});
    await rm(desk, {recursive: true, force: true});
  }
});
