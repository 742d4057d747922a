// platform/web/web_export.mjs -- the sprite tool's own commands (export, anim) run in the page:
// the tool compiled into fernleaf-sprite.mjs, a fresh instance for each run as a command line
// would start it, its files in the instance's memory, its PNG and GIF bytes made by the page's
// libraries.
import {decode as decodePng, encode as encodePng} from './lib/fast-png/index.js';
import {GifWriter} from './lib/omggif.mjs';

import createSpriteTool from './fernleaf-sprite.mjs';

const codecs = {
  // An 8-bit palette PNG; index 0 see-through when asked.
  encodePng(pixels, width, height, palette, transparentZero) {
    try {
      const colours = [];
      for (let i = 0; i < palette.length; i += 3) {
        const entry = [palette[i], palette[i + 1], palette[i + 2]];
        if (transparentZero) entry.push(i === 0 ? 0 : 255);
        colours.push(entry);
      }
      return encodePng({width, height, data: pixels, depth: 8, channels: 1, palette: colours});
    } catch (error) {
      console.warn('fernleaf: cannot encode a PNG: ' + error);
      return null;
    }
  },

  // An indexed PNG as one index a byte and its colours; null for any other.
  decodeIndexedPng(bytes) {
    try {
      const png = decodePng(bytes);
      if (!png.palette || png.channels !== 1) return null;
      const {width, height, depth, data} = png;
      const pixels = new Uint8Array(width * height);
      const rowBytes = Math.ceil((width * depth) / 8);
      const mask = (1 << depth) - 1;
      for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
          const bit = x * depth;
          pixels[y * width + x] = depth === 8 ? data[y * width + x] :
              (data[y * rowBytes + (bit >> 3)] >> (8 - depth - (bit & 7))) & mask;
        }
      }
      const palette = new Uint8Array(png.palette.length * 3);
      png.palette.forEach((c, i) => palette.set([c[0], c[1], c[2]], i * 3));
      return {width, height, pixels, palette};
    } catch (error) {
      return null;
    }
  },

  // An endlessly looping GIF: each frame replaces the last (disposal to the background).
  encodeGif({width, height, palette, transparent, frames}) {
    try {
      const flat = [];
      for (let i = 0; i < 256; ++i) {
        flat.push((palette[i * 3] << 16) | (palette[i * 3 + 1] << 8) | palette[i * 3 + 2]);
      }
      const buffer = new Uint8Array(width * height * frames.length * 2 + 1024 * frames.length +
                                    4096);
      // The screen's background is the see-through entry (else 0, which omggif wants unsaid).
      const options = {palette: flat, loop: 0};
      if (transparent) options.background = transparent;
      const writer = new GifWriter(buffer, width, height, options);
      for (const frame of frames) {
        writer.addFrame(0, 0, width, height, frame.pixels,
                        {delay: frame.delay, disposal: 2, transparent});
      }
      return buffer.slice(0, writer.end());
    } catch (error) {
      console.warn('fernleaf: cannot encode a GIF: ' + error);
      return null;
    }
  },
};

// Runs `fernleaf-sprite ARGS...` with `inputs` ({name: bytes}) in its folder; resolves to its
// exit status, what it said on standard error, and the files named in `outputs` it wrote.
export async function runTool(args, inputs, outputs) {
  const said = [];
  const tool = await createSpriteTool({
    codecs,
    print: (text) => console.log('fernleaf-sprite: ' + text),
    printErr: (text) => said.push(text),
  });
  const folder = '/work/';
  tool.FS.mkdir('/work');
  tool.FS.chdir('/work');
  for (const [name, bytes] of Object.entries(inputs)) tool.FS.writeFile(folder + name, bytes);
  let status;
  try {
    status = tool.callMain(args);
  } catch (error) {
    status = typeof error.status === 'number' ? error.status : 1;
    if (typeof error.status !== 'number') said.push(String(error));
  }
  const files = {};
  if (status === 0) {
    // By full name: the tool's saves may leave it in another folder. Emscripten's C library
    // starts with a file mode mask of 0777, so the tool's files come out unreadable until
    // given the modes a desktop session's mask would.
    for (const name of outputs) {
      tool.FS.chmod(folder + name, 0o644);
      files[name] = tool.FS.readFile(folder + name);
    }
  }
  return {status, said: said.join('\n'), files};
}
