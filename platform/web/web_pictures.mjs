// platform/web/web_pictures.mjs -- the page's picture decoder, as SDL2_image is the window's:
// PNG through fast-png and GIF through omggif (palette pictures keep their indices), BMP, JPEG
// and WebP through the browser's own decoders. True-colour pictures of more than 255 colours (at
// the DAC's levels) are reduced to 255 with image-q first, without dithering, since the editor
// has no reduction of its own here.
import {decode as decodePng} from 'fast-png';
import {GifReader, GifReaderLZWOutputIndexStream} from 'omggif';
import imageQ from 'image-q';

const kVisibleWidth = 320;
const kVisibleHeight = 200;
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

// More than 255 colours at the DAC's levels in the part the editor shows: its opaque pixels
// mapped to the nearest of 255 colours that image-q picks for them.
function reduceIfNeeded(picture) {
  const {width, pixels} = picture;
  const w = Math.min(width, kVisibleWidth);
  const h = Math.min(picture.height, kVisibleHeight);
  const seen = new Set();
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < w; ++x) {
      const o = (y * width + x) * 4;
      if (pixels[o + 3] < kOpaqueFrom) continue;
      seen.add((dacLevel(pixels[o]) << 12) | (dacLevel(pixels[o + 1]) << 6) |
               dacLevel(pixels[o + 2]));
    }
  }
  if (seen.size <= kMaxColours) return picture;
  const opaque = [];
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < w; ++x) {
      const o = (y * width + x) * 4;
      if (pixels[o + 3] >= kOpaqueFrom) opaque.push(pixels[o], pixels[o + 1], pixels[o + 2], 255);
    }
  }
  const points = imageQ.utils.PointContainer.fromUint8Array(
      Uint8Array.from(opaque), opaque.length / 4, 1);
  const palette = imageQ.buildPaletteSync([points], {colors: kMaxColours})
                      .getPointContainer().getPointArray();
  const cache = new Map();
  const nearest = (r, g, b) => {
    const k = (r << 16) | (g << 8) | b;
    let best = cache.get(k);
    if (best !== undefined) return best;
    let bestDistance = Infinity;
    for (const p of palette) {
      const d = (p.r - r) ** 2 + (p.g - g) ** 2 + (p.b - b) ** 2;
      if (d < bestDistance) {
        bestDistance = d;
        best = p;
      }
    }
    cache.set(k, best);
    return best;
  };
  const out = Uint8Array.from(pixels);
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < w; ++x) {
      const o = (y * width + x) * 4;
      if (out[o + 3] < kOpaqueFrom) continue;
      const p = nearest(out[o], out[o + 1], out[o + 2]);
      out[o] = p.r;
      out[o + 1] = p.g;
      out[o + 2] = p.b;
      out[o + 3] = 255;
    }
  }
  return {...picture, pixels: out};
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
    } else if (kind === 'BMP' || kind === 'JPG' || kind === 'WEBP') {
      picture = await fromBrowser(bytes);
    } else {
      return null;  // TGA and QOI: no decoder in the browser
    }
    if (!picture || picture.width <= 0 || picture.height <= 0) return null;
    return picture.indexed ? picture : reduceIfNeeded(picture);
  } catch (error) {
    console.warn(`fernleaf: cannot decode the ${kind} picture: ${error}`);
    return null;
  }
}
