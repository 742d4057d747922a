// tests/engines/engine_fixture.mjs -- what the engine checks share: a walk cycle written byte by
// byte (offsets either side of the anchor, odd sizes, see-through pixels, a frame without an
// image, a repeated frame), its exports through the built tool, and the picture edit mode shows
// of each frame at a point, computed from the sprite file itself. FERNLEAF_ENGINE_SPRITE=FILE.spr
// with FERNLEAF_ENGINE_PALETTE=PICTURE|PALETTE puts another sprite through the same checks (its
// colours then as the exported sheet holds them).
import {execFile} from 'node:child_process';
import {mkdir, mkdtemp, readFile, writeFile} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {dirname, extname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {promisify} from 'node:util';

import {decode, encode} from 'fast-png';

const run = promisify(execFile);
export const top = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const toolExe = process.env.FERNLEAF_SPRITE_TOOL || join(top, 'build', 'fernleaf-sprite');

// rx, ry, width, height, hx1, hy1, hx2, hy2 and the pixels (0: see-through).
function counting(count, first) {
  return Array.from({length: count}, (_, i) => (first + i * 37) % 255 + 1);
}
const kWalk = [
  {record: [-3, -7, 5, 7, 0, 0, 4, 6], pixels: [0, 0, ...counting(31, 3), 0, 0]},  // up left
  {record: [2, 1, 3, 4, 1, 1, 2, 3], pixels: counting(12, 90)},                    // down right
  {record: [0, 0, 0, 0, 0, 0, 0, 0], pixels: []},                                  // no image
  {record: [-6, 3, 7, 3, 2, 2, 0, 0], pixels: [...counting(10, 200), 0, ...counting(10, 40)]},
  {record: [9, -2, 5, 7, 0, 0, 4, 6], pixels: [0, 0, ...counting(31, 3), 0, 0]},  // frame 1 again
  {record: [-1, -1, 3, 3, 0, 0, 2, 2], pixels: [0, 0, 0, 0, 0, 0, 0, 0, 0]},      // all see-through
];

// The frames of a sprite file: records and pixel blocks of width x height taken as 16 bits.
function readSpriteFile(bytes) {
  const frames = [];
  let at = 20;
  for (let i = 0; i < bytes.readInt16LE(18); ++i) {
    const record = Array.from({length: 8}, (_, k) => bytes.readInt16LE(at + 2 * k));
    const size = (record[2] * record[3]) & 0xffff;
    const pixels = record[2] > 0 && record[3] > 0 ? [...bytes.subarray(at + 16, at + 16 + size)] : [];
    frames.push({record, pixels});
    at += 16 + size;
  }
  return frames;
}

const other = process.env.FERNLEAF_ENGINE_SPRITE;
const kFrames = other ? readSpriteFile(await readFile(other)) : kWalk;
export const kFrameCount = kFrames.length;

// Where the engines place the sprite, and the picture they draw into: room for every frame
// at the largest scale the checks export (3).
function stage() {
  if (!other) return {point: {x: 40, y: 30}, width: 96, height: 64};
  let [x1, y1, x2, y2] = [0, 0, 1, 1];
  for (const {record: [rx, ry, w, h], pixels} of kFrames) {
    if (!pixels.length) continue;
    [x1, y1] = [Math.min(x1, rx * 3), Math.min(y1, ry * 3)];
    [x2, y2] = [Math.max(x2, (rx + w) * 3), Math.max(y2, (ry + h) * 3)];
  }
  return {point: {x: 4 - x1, y: 4 - y1}, width: x2 - x1 + 8, height: y2 - y1 + 8};
}
const kStage = stage();
export const kPoint = kStage.point;
export const kWidth = kStage.width;
export const kHeight = kStage.height;

function spriteFile(frames) {
  const bytes = [...Buffer.from('TALVORNsprite'), 0, 0, 1, 5, 0];
  const put16 = (v) => bytes.push(v & 0xff, (v >> 8) & 0xff);
  put16(frames.length);
  for (const f of frames) {
    f.record.forEach(put16);
    bytes.push(...f.pixels);
  }
  return Buffer.from(bytes);
}

// A 6-bit palette whose colours all differ, widened as the editor's display does.
const kPalette6 = Buffer.from(Array.from({length: 768}, (_, i) => (i * 11 + (i >> 6)) % 64));
const widen6 = (v) => ((v & 63) << 2) | ((v & 63) >> 4);
// The colours edit mode shows, 8 bits each.
let palette8 = [...kPalette6].map(widen6);

// Writes the sprite and palette into a fresh folder and exports it with each set of
// arguments ({name: [args...]}); resolves to the folder.
export async function exportFixture(exports) {
  const dir = await mkdtemp(join(tmpdir(), 'fernleaf-engines-'));
  await writeFile(join(dir, 'walk.spr'), other ? await readFile(other) : spriteFile(kFrames));
  const palette = other ? `walk${extname(process.env.FERNLEAF_ENGINE_PALETTE ?? '')}` : 'walk.pal';
  await writeFile(join(dir, palette),
      other ? await readFile(process.env.FERNLEAF_ENGINE_PALETTE) : kPalette6);
  for (const args of Object.values(exports)) {
    await mkdir(dirname(join(dir, files(args).sheet)), {recursive: true});
    await run(toolExe, ['export', 'walk.spr', '--palette', palette, ...args], {cwd: dir});
    if (other) {
      const sheet = decode(await readFile(join(dir, files(args).sheet)));
      palette8 = sheet.palette.flatMap((colour) => colour.slice(0, 3));
    }
  }
  return dir;
}

// The ways each engine's files are made: cells in rows, and a packed atlas with every option.
export function variants(format, extension) {
  return {
    rows: ['--format', format, '--out', `rows-${format}.png`, '--columns', '4', '--padding', '1'],
    packed: ['--format', format, '--out', `packed-${format}.png`, '--pack', '--dedupe',
      '--padding', '2', '--power-of-two', '--data', `packed-${format}.${extension}`],
    scaled: ['--format', format, '--out', `scaled-${format}.png`, '--pack', '--scale', '3'],
  };
}

// The sheet, description and scale that export `args` write (the description by default beside
// the sheet, with `extension`).
export function files(args, extension = 'json') {
  const value = (name) => (args.includes(name) ? args[args.indexOf(name) + 1] : undefined);
  const sheet = value('--out');
  return {sheet, data: value('--data') ?? sheet.replace(/\.png$/, `.${extension}`),
    scale: Number(value('--scale') ?? 1)};
}

// RGBA of kWidth x kHeight: frame `index` drawn as edit mode draws it with the anchor at kPoint
// (every pixel at anchor + (rx, ry) + its place, enlarged `scale` times about the anchor),
// `ground` everywhere else.
export function editModeView(index, scale = 1, ground = [0, 0, 0, 0]) {
  const rgba = Buffer.alloc(kWidth * kHeight * 4);
  for (let i = 0; i < kWidth * kHeight; ++i) rgba.set(ground, i * 4);
  const f = kFrames[index];
  const [rx, ry, w, h] = f.record;
  for (let y = 0; y < h * scale; ++y) {
    for (let x = 0; x < w * scale; ++x) {
      const p = f.pixels[Math.floor(y / scale) * w + Math.floor(x / scale)];
      if (!p) continue;
      const cx = kPoint.x + rx * scale + x;
      const cy = kPoint.y + ry * scale + y;
      const colour = palette8.slice(p * 3, p * 3 + 3);
      rgba.set([...colour, 255], (cy * kWidth + cx) * 4);
    }
  }
  return rgba;
}

// Frame `index`'s hit box as every description gives it: from the anchor, in sheet pixels.
export function hitbox(index, scale = 1) {
  const [rx, ry, , , hx1, hy1, hx2, hy2] = kFrames[index].record;
  return {x: (rx + hx1) * scale, y: (ry + hy1) * scale, w: (hx2 - hx1 + 1) * scale,
    h: (hy2 - hy1 + 1) * scale};
}

// Pixels that differ between two RGBA pictures, as "x,y" for the first few.
export function differences(a, b) {
  const out = [];
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2] || a[i + 3] !== b[i + 3]) {
      out.push(`${(i / 4) % kWidth},${Math.floor(i / 4 / kWidth)}`);
    }
  }
  return out;
}

// A PNG file as RGBA bytes.
export async function pngRgba(path) {
  const png = decode(await readFile(path));
  const rgba = Buffer.alloc(png.width * png.height * 4);
  for (let i = 0; i < png.width * png.height; ++i) {
    for (let c = 0; c < 4; ++c) {
      rgba[i * 4 + c] = c < png.channels ? png.data[i * png.channels + c] : 255;
    }
  }
  return {width: png.width, height: png.height, rgba};
}

// With FERNLEAF_ENGINE_RENDERS set to a folder, keeps each engine's pictures there as
// ENGINE-VARIANT-I.png (and edit mode's as preview-VARIANT-I.png), for
// docs/make_engine_picture.mjs.
export async function keepRenders(engine, variant, pictures, scale, ground = [0, 0, 0, 0]) {
  const dir = process.env.FERNLEAF_ENGINE_RENDERS;
  if (!dir) return;
  await mkdir(dir, {recursive: true});
  await writeFile(join(dir, 'stage.json'), JSON.stringify(kStage));
  const save = (name, rgba) =>
    writeFile(join(dir, name), encode({width: kWidth, height: kHeight, data: rgba, channels: 4}));
  for (let i = 0; i < pictures.length; ++i) {
    // Godot draws onto its clear colour; the ground goes back to see-through.
    const rgba = Buffer.from(pictures[i]);
    for (let p = 0; p < rgba.length; p += 4) {
      if (rgba.subarray(p, p + 4).equals(Buffer.from(ground))) rgba.fill(0, p, p + 4);
    }
    await save(`${engine}-${variant}-${i}.png`, rgba);
    await save(`preview-${variant}-${i}.png`, editModeView(i, scale));
  }
}
