// platform/web/web_pictures.mjs -- the page's picture decoder, as SDL2_image is the window's:
// PNG through fast-png and GIF through omggif, palette BMPs and TGAs read here (palette pictures
// keep their indices), QOI and true-colour TGAs read here, other BMPs, JPEG and WebP through the
// browser's own decoders. True-colour pictures of more than 255 colours (at
// the DAC's levels) are reduced to 255 with image-q first, without dithering, since the editor
// has no reduction of its own here.
import {decode as decodePng} from './lib/fast-png/index.js';
import {GifReader, GifReaderLZWOutputIndexStream} from './lib/omggif.mjs';
import imageQ from './lib/image-q.mjs';

const kOpaqueFrom = 128;  // as the editor counts a pixel opaque
const kMaxColours = 255;

function dacLevel(v) {
  return Math.floor((v * 63 + 127) / 255);
}

// Palette indices of `depth` bits a pixel, packed in rows as PNG keeps them, one a byte.
function unpackIndices(png) {
  const {width, height, depth} = png;
  const data = png.data;
  if (depth === 8) return Uint8Array.from(data);
  const out = new Uint8Array(width * height);
  const rowBytes = Math.ceil((width * depth) / 8);
  const mask = (1 << depth) - 1;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const bit = x * depth;
      const byte = data[y * rowBytes + (bit >> 3)];
      out[y * width + x] = (byte >> (8 - depth - (bit & 7))) & mask;
    }
  }
  return out;
}

// A PNG's samples (gray, gray+alpha, RGB, RGBA; 1 to 16 bits) as 8-bit RGBA; the tRNS colour of
// a gray or RGB picture becomes clear pixels.
function pngToRgba(png) {
  const {width, height, channels, depth, data} = png;
  const rgba = new Uint8Array(width * height * 4);
  const max = (1 << depth) - 1;
  const scale = (v) => (depth === 16 ? v >> 8 : depth === 8 ? v : Math.round((v * 255) / max));
  const key = png.transparency;
  const rowSamples = width * channels;
  const rowBytes = Math.ceil((rowSamples * depth) / 8);
  const sample = (y, i) => {
    if (depth >= 8) return data[y * rowSamples + i];
    const bit = i * depth;
    return (data[y * rowBytes + (bit >> 3)] >> (8 - depth - (bit & 7))) & max;
  };
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const s = [];
      for (let c = 0; c < channels; ++c) s.push(sample(y, x * channels + c));
      const o = (y * width + x) * 4;
      let keyed = false;
      if (channels <= 2) {
        rgba[o] = rgba[o + 1] = rgba[o + 2] = scale(s[0]);
        rgba[o + 3] = channels === 2 ? scale(s[1]) : 255;
        keyed = channels === 1 && key && key.length >= 1 && s[0] === key[0];
      } else {
        rgba[o] = scale(s[0]);
        rgba[o + 1] = scale(s[1]);
        rgba[o + 2] = scale(s[2]);
        rgba[o + 3] = channels === 4 ? scale(s[3]) : 255;
        keyed = channels === 3 && key && key.length >= 3 && s[0] === key[0] && s[1] === key[1] &&
            s[2] === key[2];
      }
      if (keyed) rgba[o + 3] = 0;
    }
  }
  return rgba;
}

function fromPng(bytes) {
  const png = decodePng(bytes);
  if (!png.palette) {
    return {width: png.width, height: png.height, indexed: false, pixels: pngToRgba(png)};
  }
  const indices = unpackIndices(png);
  const colours = new Uint8Array(png.palette.length * 3);
  png.palette.forEach((c, i) => colours.set([c[0], c[1], c[2]], i * 3));
  // One fully clear entry and every other one opaque is a colour key, as the window's decoder
  // takes it; any other alpha in tRNS makes the picture RGBA.
  let transparent = -1;
  const alpha = png.transparency || [];
  let simple = true;
  for (let i = 0; i < alpha.length; ++i) {
    if (alpha[i] === 0 && transparent < 0) {
      transparent = i;
    } else if (alpha[i] !== 255) {
      simple = false;
      break;
    }
  }
  if (simple) {
    return {width: png.width, height: png.height, indexed: true, pixels: indices, colours,
            transparent};
  }
  const rgba = new Uint8Array(png.width * png.height * 4);
  for (let p = 0; p < indices.length; ++p) {
    const i = indices[p];
    const c = png.palette[i] || [0, 0, 0];
    rgba.set([c[0], c[1], c[2], i < alpha.length ? alpha[i] : 255], p * 4);
  }
  return {width: png.width, height: png.height, indexed: false, pixels: rgba};
}

// A GIF's first image as indices with its colour table (local, else global), rows put back in
// order when interlaced, its transparent index as the colour key.
function fromGif(bytes) {
  const gif = new GifReader(bytes);
  const frame = gif.frameInfo(0);
  const {width, height} = frame;
  const stream = new Uint8Array(width * height);
  GifReaderLZWOutputIndexStream(bytes, frame.data_offset, stream, width * height);
  let pixels = stream;
  if (frame.interlaced) {
    pixels = new Uint8Array(width * height);
    let row = 0;
    for (const [start, step] of [[0, 8], [4, 8], [2, 4], [1, 2]]) {
      for (let y = start; y < height; y += step, ++row) {
        pixels.set(stream.subarray(row * width, (row + 1) * width), y * width);
      }
    }
  }
  const entries = Math.min(frame.palette_size || 0, 256);
  const colours = Uint8Array.from(bytes.subarray(frame.palette_offset,
                                                 frame.palette_offset + entries * 3));
  const transparent = frame.transparent_index === null ? -1 : frame.transparent_index;
  return {width, height, indexed: true, pixels, colours, transparent};
}

// An uncompressed BMP of 1, 4 or 8 bits a pixel as indices with its colour table; null for any
// other BMP (the browser's decoder takes those).
function fromPaletteBmp(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (bytes.length < 26) return null;
  const offset = view.getUint32(10, true);
  const infoSize = view.getUint32(14, true);
  const core = infoSize === 12;  // the oldest header: 16-bit sizes, 3-byte colours
  if (!core && (infoSize < 40 || bytes.length < 54)) return null;
  const width = core ? view.getUint16(18, true) : view.getInt32(18, true);
  const rawHeight = core ? view.getInt16(20, true) : view.getInt32(22, true);
  const bits = view.getUint16(core ? 24 : 28, true);
  const compression = core ? 0 : view.getUint32(30, true);
  if (![1, 4, 8].includes(bits) || compression !== 0 || width <= 0 || rawHeight === 0) {
    return null;
  }
  const height = Math.abs(rawHeight);
  const used = core ? 0 : view.getUint32(46, true);
  const entries = Math.min(used > 0 ? used : 1 << bits, 256);
  const entrySize = core ? 3 : 4;
  const tableStart = 14 + infoSize;
  const colours = new Uint8Array(entries * 3);
  for (let i = 0; i < entries; ++i) {
    const at = tableStart + i * entrySize;
    if (at + 3 > bytes.length) break;
    colours.set([bytes[at + 2], bytes[at + 1], bytes[at]], i * 3);  // stored blue, green, red
  }
  const rowBytes = Math.floor((width * bits + 31) / 32) * 4;
  const pixels = new Uint8Array(width * height);
  const mask = (1 << bits) - 1;
  for (let y = 0; y < height; ++y) {
    const row = offset + (rawHeight > 0 ? height - 1 - y : y) * rowBytes;  // bottom-up unless < 0
    for (let x = 0; x < width; ++x) {
      const bit = x * bits;
      const at = row + (bit >> 3);
      const byte = at < bytes.length ? bytes[at] : 0;
      pixels[y * width + x] = (byte >> (8 - bits - (bit & 7))) & mask;
    }
  }
  return {width, height, indexed: true, pixels, colours, transparent: -1};
}

// A TGA: colour-mapped ones as indices with their map, true-colour and grey ones as RGBA; plain
// or run-length coded, either origin.
function fromTga(bytes) {
  if (bytes.length < 18) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const idLength = bytes[0];
  const mapType = bytes[1];
  const type = bytes[2];
  const mapFirst = view.getUint16(3, true);
  const mapLength = view.getUint16(5, true);
  const mapDepth = bytes[7];
  const width = view.getUint16(12, true);
  const height = view.getUint16(14, true);
  const depth = bytes[16];
  const topDown = (bytes[17] & 0x20) !== 0;
  const kind = type & 7;  // 1 colour-mapped, 2 true colour, 3 grey; 8 added for run-length
  const rle = (type & 8) !== 0;
  if (![1, 2, 3].includes(kind) || width === 0 || height === 0) return null;
  const pixelBytes = Math.ceil(depth / 8);
  if (kind === 1 && (depth !== 8 || mapType !== 1)) return null;
  if (kind === 2 && ![15, 16, 24, 32].includes(depth)) return null;
  if (kind === 3 && depth !== 8) return null;
  // A colour of `size` bytes at `from` in `data`: 5-5-5 in 16 bits, else blue, green, red (and
  // alpha).
  const five = (c) => ((c & 31) << 3) | ((c & 31) >> 2);
  const colourAt = (data, from, size) => {
    if (size === 2) {
      const v = data[from] | (data[from + 1] << 8);
      return [five(v >> 10), five(v >> 5), five(v), 255];
    }
    return [data[from + 2], data[from + 1], data[from], size === 4 ? data[from + 3] : 255];
  };
  let at = 18 + idLength;
  const mapBytes = Math.ceil(mapDepth / 8);
  let colours = null;
  if (mapType === 1) {
    if (kind === 1) {
      colours = new Uint8Array(256 * 3);
      for (let i = 0; i < mapLength && mapFirst + i < 256; ++i) {
        const c = colourAt(bytes, at + i * mapBytes, mapBytes);
        colours.set(c.slice(0, 3), (mapFirst + i) * 3);
      }
    }
    at += mapLength * mapBytes;
  }
  const count = width * height;
  const raw = new Uint8Array(count * pixelBytes);
  if (rle) {
    let filled = 0;
    while (filled < raw.length && at < bytes.length) {
      const head = bytes[at++];
      const n = (head & 0x7f) + 1;
      if (head & 0x80) {
        for (let k = 0; k < n && filled < raw.length; ++k) {
          raw.set(bytes.subarray(at, at + pixelBytes), filled);
          filled += pixelBytes;
        }
        at += pixelBytes;
      } else {
        const size = Math.min(n * pixelBytes, raw.length - filled);
        raw.set(bytes.subarray(at, at + size), filled);
        filled += size;
        at += n * pixelBytes;
      }
    }
  } else {
    raw.set(bytes.subarray(at, at + raw.length));
  }
  const rowOf = (y) => (topDown ? y : height - 1 - y);
  if (kind === 1) {
    const pixels = new Uint8Array(count);
    for (let y = 0; y < height; ++y) {
      pixels.set(raw.subarray(rowOf(y) * width, rowOf(y) * width + width), y * width);
    }
    return {width, height, indexed: true, pixels, colours, transparent: -1};
  }
  const rgba = new Uint8Array(count * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const from = (rowOf(y) * width + x) * pixelBytes;
      const c = kind === 3 ? [raw[from], raw[from], raw[from], 255]
                           : colourAt(raw, from, pixelBytes);
      rgba.set(c, (y * width + x) * 4);
    }
  }
  return {width, height, indexed: false, pixels: rgba};
}

// A QOI picture as RGBA: the format's six operations from a start of opaque black.
function fromQoi(bytes) {
  if (bytes.length < 22) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const width = view.getUint32(4, false);
  const height = view.getUint32(8, false);
  if (width === 0 || height === 0 || width > 16384 || height > 16384) return null;
  const out = new Uint8Array(width * height * 4);
  const seen = new Uint8Array(64 * 4);
  let r = 0, g = 0, b = 0, a = 255;
  let at = 14;
  let run = 0;
  const end = bytes.length - 8;  // the stream ends with seven 0 bytes and a 1
  for (let o = 0; o < out.length; o += 4) {
    if (run > 0) {
      --run;
    } else if (at < end) {
      const op = bytes[at++];
      if (op === 0xfe) {
        r = bytes[at++];
        g = bytes[at++];
        b = bytes[at++];
      } else if (op === 0xff) {
        r = bytes[at++];
        g = bytes[at++];
        b = bytes[at++];
        a = bytes[at++];
      } else if ((op >> 6) === 0) {
        const i = (op & 63) * 4;
        r = seen[i];
        g = seen[i + 1];
        b = seen[i + 2];
        a = seen[i + 3];
      } else if ((op >> 6) === 1) {
        r = (r + ((op >> 4) & 3) - 2) & 255;
        g = (g + ((op >> 2) & 3) - 2) & 255;
        b = (b + (op & 3) - 2) & 255;
      } else if ((op >> 6) === 2) {
        const next = bytes[at++];
        const dg = (op & 63) - 32;
        r = (r + dg + ((next >> 4) & 15) - 8) & 255;
        g = (g + dg) & 255;
        b = (b + dg + (next & 15) - 8) & 255;
      } else {
        run = op & 63;
      }
      const i = ((r * 3 + g * 5 + b * 7 + a * 11) % 64) * 4;
      seen.set([r, g, b, a], i);
    }
    out.set([r, g, b, a], o);
  }
  return {width, height, indexed: false, pixels: out};
}

async function fromBrowser(bytes) {
  const bitmap = await createImageBitmap(new Blob([bytes]), {
    colorSpaceConversion: 'none',
    premultiplyAlpha: 'none',
  });
  const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  const context = canvas.getContext('2d', {willReadFrequently: true});
  context.drawImage(bitmap, 0, 0);
  const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
  return {width: bitmap.width, height: bitmap.height, indexed: false,
          pixels: new Uint8Array(data.buffer, data.byteOffset, data.length)};
}

// Pixels image-q picks the 255 colours from: enough for a good palette, few enough to be quick.
const kMostSamples = 1 << 20;

// More than 255 colours at the DAC's levels in the whole picture (the editor keeps all of it):
// its opaque pixels mapped, in place, to the nearest of 255 colours that image-q picks from a
// spread of them. Colours are compared at the DAC's levels, as the editor keeps them.
function reduceIfNeeded(picture) {
  const {width, height, pixels} = picture;
  const count = width * height;
  const seen = new Uint8Array(1 << 18);
  let colours = 0;
  for (let o = 0; o < count * 4 && colours <= kMaxColours; o += 4) {
    if (pixels[o + 3] < kOpaqueFrom) continue;
    const key = (dacLevel(pixels[o]) << 12) | (dacLevel(pixels[o + 1]) << 6) |
        dacLevel(pixels[o + 2]);
    if (seen[key] === 0) {
      seen[key] = 1;
      ++colours;
    }
  }
  if (colours <= kMaxColours) return picture;
  const step = Math.max(1, Math.floor(count / kMostSamples));
  const samples = [];
  for (let p = 0; p < count; p += step) {
    const o = p * 4;
    if (pixels[o + 3] >= kOpaqueFrom) samples.push(pixels[o], pixels[o + 1], pixels[o + 2], 255);
  }
  const points = imageQ.utils.PointContainer.fromUint8Array(
      Uint8Array.from(samples), samples.length / 4, 1);
  const palette = imageQ.buildPaletteSync([points], {colors: kMaxColours})
                      .getPointContainer().getPointArray();
  const nearestOf = new Int16Array(1 << 18).fill(-1);
  for (let o = 0; o < count * 4; o += 4) {
    if (pixels[o + 3] < kOpaqueFrom) continue;
    const key = (dacLevel(pixels[o]) << 12) | (dacLevel(pixels[o + 1]) << 6) |
        dacLevel(pixels[o + 2]);
    let best = nearestOf[key];
    if (best < 0) {
      let bestDistance = Infinity;
      palette.forEach((c, i) => {
        const d = (c.r - pixels[o]) ** 2 + (c.g - pixels[o + 1]) ** 2 + (c.b - pixels[o + 2]) ** 2;
        if (d < bestDistance) {
          bestDistance = d;
          best = i;
        }
      });
      nearestOf[key] = best;
    }
    const c = palette[best];
    pixels[o] = c.r;
    pixels[o + 1] = c.g;
    pixels[o + 2] = c.b;
    pixels[o + 3] = 255;
  }
  return {...picture, reduced: true};
}

// The picture in `bytes` of the kind the editor named ("PNG", "GIF", "BMP", "JPG", "WEBP", ...),
// or null when the page cannot decode it.
export async function decodePicture(bytes, kind) {
  try {
    let picture;
    if (kind === 'PNG') {
      picture = fromPng(bytes);
    } else if (kind === 'GIF') {
      picture = fromGif(bytes);
    } else if (kind === 'BMP') {
      picture = fromPaletteBmp(bytes) || (await fromBrowser(bytes));
    } else if (kind === 'TGA') {
      picture = fromTga(bytes);
    } else if (kind === 'QOI') {
      picture = fromQoi(bytes);
    } else if (kind === 'JPG' || kind === 'WEBP') {
      picture = await fromBrowser(bytes);
    } else {
      return null;
    }
    if (!picture || picture.width <= 0 || picture.height <= 0) return null;
    return picture.indexed ? picture : reduceIfNeeded(picture);
  } catch (error) {
    console.warn(`fernleaf: cannot decode the ${kind} picture: ${error}`);
    return null;
  }
}
