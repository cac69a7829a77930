// What the page tests share: the pictures the page must show, and the way a
// check is reported.
"use strict";

const fs = require("fs");
const path = require("path");

// A generated 24-bit bitmap as the page must show it: through the game's
// RGB565 picture, each channel widened back to 8 bits. RGB bytes, top-down.
function readShownBitmap(bitmapsDir, name) {
  const bytes = fs.readFileSync(path.join(bitmapsDir, name));
  const offset = bytes.readUInt32LE(10);
  const width = bytes.readInt32LE(18);
  const height = bytes.readInt32LE(22);
  if (bytes.readUInt16LE(28) !== 24) throw new Error(`${name} is not the 24-bit bitmap this test knows`);
  const rows = Math.abs(height);
  const rowBytes = Math.floor((width * 24 + 31) / 32) * 4;
  const rgb = Buffer.alloc(width * rows * 3);
  for (let y = 0; y < rows; ++y) {
    const row = offset + (height > 0 ? rows - 1 - y : y) * rowBytes;
    for (let x = 0; x < width; ++x) {
      const b = bytes[row + x * 3] >> 3, g = bytes[row + x * 3 + 1] >> 2, r = bytes[row + x * 3 + 2] >> 3;
      const at = (y * width + x) * 3;
      rgb[at] = (r << 3) | (r >> 2);
      rgb[at + 1] = (g << 2) | (g >> 4);
      rgb[at + 2] = (b << 3) | (b >> 2);
    }
  }
  return { width, height: rows, rgb: rgb.toString("base64") };
}

// Pixels of the canvas unlike the expected picture, by more than 8 in a channel.
function pixelsUnlike(picture) {
  const expected = Uint8Array.from(atob(picture.rgb), (c) => c.charCodeAt(0));
  const canvas = document.getElementById("canvas");
  const shown = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  let unlike = 0;
  for (let i = 0, j = 0; j < expected.length; i += 4, j += 3) {
    if (Math.abs(shown[i] - expected[j]) > 8 || Math.abs(shown[i + 1] - expected[j + 1]) > 8 ||
        Math.abs(shown[i + 2] - expected[j + 2]) > 8) ++unlike;
  }
  return unlike;
}

function check(condition, what) {
  if (!condition) throw new Error(what);
  console.log(`ok: ${what}`);
}

module.exports = { check, pixelsUnlike, readShownBitmap };
