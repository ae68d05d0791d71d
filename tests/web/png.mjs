// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the PNG files the headless host writes (8-bit palette, also plain RGB and RGBA) into
// RGBA pixels, with nothing but Node's zlib.
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

const SIGNATURE = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);
const CHANNELS = { 2: 3, 3: 1, 6: 4 };  // colour type: bytes a pixel at 8 bits

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

export function readPng(path) {
  const file = readFileSync(path);
  if (!file.subarray(0, 8).equals(SIGNATURE)) throw new Error(`${path}: not a PNG file`);
  let width = 0, height = 0, colourType = -1, palette = null;
  const data = [];
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8];
      colourType = body[9];
      if (depth !== 8 || !(colourType in CHANNELS) || body[12] !== 0)
        throw new Error(`${path}: only 8-bit, non-interlaced palette, RGB or RGBA pictures are read`);
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const bpp = CHANNELS[colourType];
  if (bpp === undefined) throw new Error(`${path}: no picture header`);
  if (colourType === 3 && !palette) throw new Error(`${path}: a palette picture without its palette`);
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * bpp;
  if (raw.length < (stride + 1) * height) throw new Error(`${path}: the picture data is short`);

  // Undo each row's filter against the row above.
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : null;
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? out[i - bpp] : 0;
      const b = up ? up[i] : 0;
      const c = up && i >= bpp ? up[i - bpp] : 0;
      let v = src[i];
      switch (filter) {
        case 0: break;
        case 1: v += a; break;
        case 2: v += b; break;
        case 3: v += (a + b) >> 1; break;
        case 4: v += paeth(a, b, c); break;
        default: throw new Error(`${path}: unknown row filter ${filter}`);
      }
      out[i] = v & 255;
    }
  }

  const rgba = Buffer.alloc(width * height * 4);
  for (let p = 0; p < width * height; ++p) {
    let r, g, b, alpha = 255;
    if (colourType === 3) {
      const index = rows[p];
      r = palette[index * 3]; g = palette[index * 3 + 1]; b = palette[index * 3 + 2];
    } else {
      r = rows[p * bpp]; g = rows[p * bpp + 1]; b = rows[p * bpp + 2];
      if (bpp === 4) alpha = rows[p * bpp + 3];
    }
    rgba[p * 4] = r; rgba[p * 4 + 1] = g; rgba[p * 4 + 2] = b; rgba[p * 4 + 3] = alpha;
  }
  return { width, height, rgba };
}
