// Reads the screenshots of the headless runner: 8-bit palette PNGs, not interlaced.
import {readFileSync} from 'node:fs';
import {inflateSync} from 'node:zlib';

function chunksOf(bytes) {
  const chunks = [];
  for (let at = 8; at + 8 <= bytes.length;) {
    const length = bytes.readUInt32BE(at);
    chunks.push({type: bytes.toString('latin1', at + 4, at + 8), data: bytes.subarray(at + 8, at + 8 + length)});
    at += 12 + length;
  }
  return chunks;
}

// The Paeth predictor of the PNG filters.
function paeth(left, up, upLeft) {
  const estimate = left + up - upLeft;
  const [a, b, c] = [Math.abs(estimate - left), Math.abs(estimate - up), Math.abs(estimate - upLeft)];
  if (a <= b && a <= c) return left;
  return b <= c ? up : upLeft;
}

// Undoes the filter of each row of one-byte pixels.
function unfilter(raw, width, height) {
  const pixels = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    for (let x = 0; x < width; ++x) {
      const value = raw[y * (width + 1) + 1 + x];
      const left = x > 0 ? pixels[y * width + x - 1] : 0;
      const up = y > 0 ? pixels[(y - 1) * width + x] : 0;
      const upLeft = x > 0 && y > 0 ? pixels[(y - 1) * width + x - 1] : 0;
      const predicted = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      if (predicted === undefined) throw new Error(`unknown PNG filter ${filter}`);
      pixels[y * width + x] = (value + predicted) & 0xff;
    }
  }
  return pixels;
}

// The picture of a palette PNG as {width, height, rgba}: four bytes a pixel, alpha opaque.
export function readPalettePng(file) {
  const chunks = chunksOf(readFileSync(file));
  const header = chunks.find((chunk) => chunk.type === 'IHDR').data;
  const [width, height] = [header.readUInt32BE(0), header.readUInt32BE(4)];
  if (header[8] !== 8 || header[9] !== 3 || header[12] !== 0) {
    throw new Error(`${file}: not an 8-bit palette PNG without interlacing`);
  }
  const palette = chunks.find((chunk) => chunk.type === 'PLTE').data;
  const data = Buffer.concat(chunks.filter((chunk) => chunk.type === 'IDAT').map((chunk) => chunk.data));
  const indices = unfilter(inflateSync(data), width, height);
  const rgba = new Uint8Array(width * height * 4);
  indices.forEach((index, i) => {
    rgba.set([palette[3 * index], palette[3 * index + 1], palette[3 * index + 2], 255], 4 * i);
  });
  return {width, height, rgba};
}
