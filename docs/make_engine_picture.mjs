// docs/make_engine_picture.mjs -- the README's picture of one walk cycle in each engine beside
// edit mode's view, from the engine checks' own renders:
//   FERNLEAF_ENGINE_RENDERS=/tmp/renders node --test tests/engines/
//   node docs/make_engine_picture.mjs /tmp/renders docs/images/into-the-game.png
// Rows from the top: edit mode, PixiJS, Phaser, Godot 3; one column a frame. The anchor is the
// crossing of the thin lines, drawn only where the frame leaves the ground free.
import {readFile, writeFile} from 'node:fs/promises';
import {join} from 'node:path';

import {decode, encode} from 'fast-png';

const [dir, out] = process.argv.slice(2);
const rows = ['preview-scaled', 'pixi-scaled', 'phaser-scaled', 'godot-scaled'];
const kZoom = 2;
const kGap = 4;
const ground = [48, 52, 64];
const line = [96, 104, 128];

const full = decode(await readFile(join(dir, `${rows[0]}-0.png`))).width;
// The part of the renders around the anchor that the walk cycle covers.
const crop = {x: 18, y: 6};
const [w, h] = [68, 46];
let columns = 0;
while (true) {
  try {
    await readFile(join(dir, `${rows[0]}-${columns}.png`));
    ++columns;
  } catch {
    break;
  }
}
// The anchor: where the engines were told to place the sprite.
const anchor = {x: 40, y: 30};
const width = columns * (w * kZoom + kGap) + kGap;
const height = rows.length * (h * kZoom + kGap) + kGap;
const picture = Buffer.alloc(width * height * 3);
for (let i = 0; i < width * height; ++i) picture.set([24, 26, 32], i * 3);
for (const [r, row] of rows.entries()) {
  for (let c = 0; c < columns; ++c) {
    const png = decode(await readFile(join(dir, `${row}-${c}.png`)));
    const left = kGap + c * (w * kZoom + kGap);
    const top = kGap + r * (h * kZoom + kGap);
    for (let y = 0; y < h * kZoom; ++y) {
      for (let x = 0; x < w * kZoom; ++x) {
        const sx = crop.x + Math.floor(x / kZoom);
        const sy = crop.y + Math.floor(y / kZoom);
        const p = (sy * full + sx) * 4;
        const opaque = png.data[p + 3] === 255;
        const colour = opaque ? [...png.data.subarray(p, p + 3)]
          : sx === anchor.x || sy === anchor.y ? line : ground;
        picture.set(colour, ((top + y) * width + left + x) * 3);
      }
    }
  }
}
await writeFile(out, encode({width, height, data: picture, channels: 3}));
console.log(`${out}: ${width} x ${height}, ${rows.length} rows of ${columns} frames`);
