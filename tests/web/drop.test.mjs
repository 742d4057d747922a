// tests/web/drop.test.mjs -- pictures dropped on the page or opened with its Open button show as
// the window shows them: a 256-colour PCX and a palette PNG against the runner's view of the
// same file dropped at the same point.
import assert from 'node:assert/strict';
import {readFile} from 'node:fs/promises';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {encode} from 'fast-png';
import omggif from 'omggif';

import {canvasRgb, dropOnCanvas, folderFileBytes, openBrowser, openPage, sleep, waitForCanvas}
    from './browser.mjs';
import {runScript, viewRgb} from './runner.mjs';

let session;
before(async () => {
  session = await openBrowser();
});
after(async () => {
  await session?.close();
});

// 320 x 200 pixels of diagonal bands over all 256 indices, with a ramp palette in which
// neighbouring entries differ, so that a wrong index or a wrong colour shows.
function bandPicture() {
  const pixels = new Uint8Array(320 * 200);
  for (let y = 0; y < 200; ++y) {
    for (let x = 0; x < 320; ++x) pixels[y * 320 + x] = (x + 2 * y) & 255;
  }
  const palette = [];
  for (let i = 0; i < 256; ++i) palette.push([(i * 37) & 255, (i * 91) & 255, 255 - i]);
  return {pixels, palette};
}

// A 256-colour PCX (version 5, run-length encoded, the palette after 0x0C at the end).
function pcxFile({pixels, palette}) {
  const header = Buffer.alloc(128);
  header[0] = 10;
  header[1] = 5;
  header[2] = 1;
  header[3] = 8;
  header.writeUInt16LE(319, 8);
  header.writeUInt16LE(199, 10);
  header.writeUInt16LE(320, 12);
  header.writeUInt16LE(200, 14);
  header[65] = 1;
  header.writeUInt16LE(320, 66);
  header.writeUInt16LE(1, 68);
  const body = [];
  for (let y = 0; y < 200; ++y) {
    let x = 0;
    while (x < 320) {
      const v = pixels[y * 320 + x];
      let run = 1;
      while (x + run < 320 && run < 63 && pixels[y * 320 + x + run] === v) ++run;
      if (run > 1 || v >= 0xC0) body.push(0xC0 | run);
      body.push(v);
      x += run;
    }
  }
  const colours = Buffer.alloc(769);
  colours[0] = 0x0C;
  palette.forEach((c, i) => colours.set(c, 1 + i * 3));
  return Buffer.concat([header, Buffer.from(body), colours]);
}

function pngFile({pixels, palette}) {
  return Buffer.from(encode({width: 320, height: 200, data: pixels, depth: 8, channels: 1,
                             palette}));
}

function gifFile({pixels, palette}) {
  const buffer = Buffer.alloc(320 * 200 * 2 + 4096);
  const flat = palette.map(([r, g, b]) => (r << 16) | (g << 8) | b);
  const writer = new omggif.GifWriter(buffer, 320, 200, {palette: flat});
  writer.addFrame(0, 0, 320, 200, pixels);
  return buffer.subarray(0, writer.end());
}

// An 8-bit BMP, rows bottom-up, the colour table in blue, green, red, 0.
function bmpFile({pixels, palette}) {
  const header = Buffer.alloc(54);
  const offset = 54 + 256 * 4;
  header.write('BM', 0, 'latin1');
  header.writeUInt32LE(offset + 320 * 200, 2);
  header.writeUInt32LE(offset, 10);
  header.writeUInt32LE(40, 14);
  header.writeInt32LE(320, 18);
  header.writeInt32LE(200, 22);
  header.writeUInt16LE(1, 26);
  header.writeUInt16LE(8, 28);
  header.writeUInt32LE(256, 46);
  const table = Buffer.alloc(256 * 4);
  palette.forEach(([r, g, b], i) => table.set([b, g, r, 0], i * 4));
  const rows = Buffer.alloc(320 * 200);
  for (let y = 0; y < 200; ++y) rows.set(pixels.subarray(y * 320, (y + 1) * 320), (199 - y) * 320);
  return Buffer.concat([header, table, rows]);
}

// A colour-mapped TGA, run-length coded, top row first.
function tgaFile({pixels, palette}) {
  const header = Buffer.alloc(18);
  header[1] = 1;  // a colour map
  header[2] = 9;  // colour-mapped, run-length coded
  header.writeUInt16LE(256, 5);
  header[7] = 24;
  header.writeUInt16LE(320, 12);
  header.writeUInt16LE(200, 14);
  header[16] = 8;
  header[17] = 0x20;
  const map = Buffer.alloc(256 * 3);
  palette.forEach(([r, g, b], i) => map.set([b, g, r], i * 3));
  const body = [];
  for (let i = 0; i < pixels.length;) {
    let run = 1;
    while (run < 128 && i + run < pixels.length && pixels[i + run] === pixels[i]) ++run;
    if (run > 1) {
      body.push(0x80 | (run - 1), pixels[i]);
      i += run;
    } else {
      body.push(0, pixels[i]);
      i += 1;
    }
  }
  return Buffer.concat([header, map, Buffer.from(body)]);
}

// A QOI picture of 200 of the colours (true colour the editor takes exactly): every pixel an
// RGB operation, with runs and index look-ups where they fit.
function qoiFile({pixels, palette}) {
  const out = [...Buffer.from('qoif'), 0, 0, 1, 64, 0, 0, 0, 200, 3, 0];
  const seen = new Array(64).fill(-1);
  let previous = -1;
  let run = 0;
  for (let i = 0; i < pixels.length; ++i) {
    const index = pixels[i] % 200;
    const [r, g, b] = palette[index];
    const rgb = (r << 16) | (g << 8) | b;
    if (rgb === previous) {
      if (++run === 62) {
        out.push(0xc0 | 61);
        run = 0;
      }
      continue;
    }
    if (run > 0) {
      out.push(0xc0 | (run - 1));
      run = 0;
    }
    const slot = (r * 3 + g * 5 + b * 7 + 255 * 11) % 64;
    if (seen[slot] === rgb) {
      out.push(slot);
    } else {
      out.push(0xfe, r, g, b);
      seen[slot] = rgb;
    }
    previous = rgb;
  }
  if (run > 0) out.push(0xc0 | (run - 1));
  out.push(0, 0, 0, 0, 0, 0, 0, 1);
  return Buffer.from(out);
}

// What the window shows after the intro when `name` is dropped on it, and the palette file F5
// then saves (the palette's order: a picture's indices kept or not).
async function windowView(name, bytes) {
  const reference = await runScript(
      `wait 1000\ntap Space\nwait 1000\ndrop "${name}"\nwait 1000\nshot dropped\n` +
          'tap F5\nwait 200\ntype "colours.pal"\ntap Enter\nwait 500\n',
      {[name]: bytes});
  try {
    const view = await viewRgb(join(reference.dir, 'view', 'dropped.png'));
    return {view, palette: await readFile(join(reference.dir, 'colours.pal'))};
  } finally {
    await reference.done();
  }
}

// The bytes of a file in the page's folder, through its download link.
async function folderFile(page, name) {
  await page.waitForFunction((wanted) => Array.from(document.querySelectorAll('#files a'))
                                             .some((link) => link.textContent === wanted),
                             {}, name);
  return folderFileBytes(page, name);
}

async function pastIntro(page) {
  await sleep(1000);
  await page.keyboard.press('Space', {delay: 100});
  await sleep(1000);
}

const kPictures = [
  ['a 256-colour PCX', 'bands.pcx', pcxFile],
  ['a palette PNG', 'bands.png', pngFile],
  ['a GIF', 'bands.gif', gifFile],
  ['an 8-bit BMP', 'bands.bmp', bmpFile],
  ['a colour-mapped TGA', 'bands.tga', tgaFile],
  ['a QOI picture', 'bands.qoi', qoiFile],
];

for (const [what, name, make] of kPictures) {
  test(`${what} dropped on the page shows as in the window and joins the folder`, async () => {
    const bytes = make(bandPicture());
    const {view: expected, palette} = await windowView(name, bytes);
    const page = await openPage(session);
    await pastIntro(page);
    const before = await canvasRgb(page);
    await dropOnCanvas(page, name, bytes);
    const shown = await waitForCanvas(page, expected);
    assert.ok(!before.equals(expected), 'the title picture differs from the dropped one');
    assert.ok(shown.equals(expected), 'the canvas shows what the window shows');
    const listed = await page.$$eval('#files a', (links) => links.map((l) => l.textContent));
    assert.ok(listed.includes(name), `${name} is in the folder's list`);
    await page.keyboard.press('F5', {delay: 60});
    await sleep(200);
    await page.keyboard.type('colours.pal', {delay: 40});
    await page.keyboard.press('Enter', {delay: 60});
    assert.deepEqual(await folderFile(page, 'colours.pal'), palette,
                     'the palette in the order the window puts it');
    await page.close();
  });
}

test('the Open button loads a picture as a drop does', async () => {
  const bytes = pcxFile(bandPicture());
  const {view: expected} = await windowView('opened.pcx', bytes);
  const page = await openPage(session);
  await pastIntro(page);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
  const {mkdtemp, writeFile, rm} = await import('node:fs/promises');
  const {tmpdir} = await import('node:os');
  const dir = await mkdtemp(join(tmpdir(), 'fernleaf-open-'));
  try {
    await writeFile(join(dir, 'opened.pcx'), bytes);
    await chooser.accept([join(dir, 'opened.pcx')]);
    const shown = await waitForCanvas(page, expected);
    assert.ok(shown.equals(expected), 'the canvas shows what the window shows');
  } finally {
    await rm(dir, {recursive: true, force: true});
  }
  await page.close();
});
