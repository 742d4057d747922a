// docs/make_engine_picture.mjs -- the README's picture of one walk cycle in each engine beside
// edit mode's view, from the engine checks' own renders:
//   FERNLEAF_ENGINE_SPRITE=docs/images/dog.spr FERNLEAF_ENGINE_PALETTE=build/run/fernleaf.pcx \
//       FERNLEAF_ENGINE_RENDERS=/tmp/renders node --test --test-concurrency=1 tests/engines/
//   node docs/make_engine_picture.mjs /tmp/renders docs/images/into-the-game.png [ZOOM]
// Rows from the top: edit mode, PixiJS, Phaser, Godot 3; one column a frame. The anchor is the
// crossing of the thin lines, drawn only where the frame leaves the ground free.
import {readFile, writeFile} from 'node:fs/promises';
import {join} from 'node:path';

import {decode, encode} from 'fast-png';

const [dir, out, zoom] = process.argv.slice(2);
const rows = ['preview-scaled', 'pixi-scaled', 'phaser-scaled', 'godot-scaled'];
const kZoom = Number(zoom ?? 1);
const kGap = 4;
const ground = [48, 52, 64];
const line = [96, 104, 128];

// Where the engines were told to place the sprite, and the size of their pictures.
const {point: anchor, width: full} = JSON.parse(await readFile(join(dir, 'stage.json'), 'utf8'));
const previews = [];
while (true) {
  try {
    previews.push(decode(await readFile(join(dir, `${rows[0]}-${previews.length}.png`))));
  } catch {
    break;
  }
}
const columns = previews.length;
// The part of the pictures that any frame covers, and the anchor, with a margin.
let [x1, y1, x2, y2] = [anchor.x, anchor.y, anchor.x, anchor.y];
for (const png of previews) {
  for (let i = 0; i < png.width * png.height; ++i) {
    if (png.data[i * 4 + 3] !== 255) continue;
    const [x, y] = [i % png.width, Math.floor(i / png.width)];
    [x1, y1, x2, y2] = [Math.min(x1, x), Math.min(y1, y), Math.max(x2, x), Math.max(y2, y)];
  }
}
const crop = {x: Math.max(0, x1 - 4), y: Math.max(0, y1 - 4)};
const [w, h] = [Math.min(full - crop.x, x2 - crop.x + 5),
  Math.min(previews[0].height - crop.y, y2 - crop.y + 5)];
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
