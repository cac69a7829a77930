// What the page tests share: the pictures the page must show (pictures.js),
// where the ship and the shots are on the canvas, the browser they drive and
// what it costs the machine.
"use strict";

const fs = require("fs");
const { chromium } = require("playwright-core");
const { check, pixelsUnlike, readShownBitmap } = require("./pictures");

// Where the ship is: the place near the bottom where most of one of its two
// sprites' lit pixels are found on the canvas, so that saucers, stars and the
// help text around it don't count.
function shipColumn(sprites) {
  const canvas = document.getElementById("canvas");
  const top = 520, rows = 80;
  const shown = canvas.getContext("2d").getImageData(0, top, canvas.width, rows).data;
  let best = { score: 0, x: -1 };
  for (const sprite of sprites) {
    const rgb = Uint8Array.from(atob(sprite.rgb), (c) => c.charCodeAt(0));
    const lit = [];
    for (let i = 0; i < sprite.width * sprite.height; ++i)
      if (rgb[i * 3] + rgb[i * 3 + 1] + rgb[i * 3 + 2] > 0) lit.push(i);
    for (let y = 0; y + sprite.height <= rows; ++y) {
      for (let x = 0; x + sprite.width <= canvas.width; ++x) {
        let score = 0;
        for (const i of lit) {
          const at = ((y + Math.floor(i / sprite.width)) * canvas.width + x + (i % sprite.width)) * 4;
          if (Math.abs(shown[at] - rgb[i * 3]) <= 8 && Math.abs(shown[at + 1] - rgb[i * 3 + 1]) <= 8 &&
              Math.abs(shown[at + 2] - rgb[i * 3 + 2]) <= 8) ++score;
        }
        if (score / lit.length > best.score) best = { score: score / lit.length, x: x + sprite.width / 2 };
      }
    }
  }
  return best.score > 0.6 ? best.x : -1;
}

// Whether the game's volley of shots is in the air, frame by frame, from the trace the page
// writes with ?trace in its address: the picture's white pixels would count
// sparks and explosions too, which come and go as they like.
function liveShots() {
  return orvanePage.recordings
    .trace()
    .split("\n")
    .filter((line) => line.startsWith('{"frame"'))
    .map((line) => JSON.parse(line).shotsLive);
}

// Volleys fired after the first `from` frames of a liveShots() list: each time one takes off.
function shotsFiredAfter(live, from) {
  let fired = 0;
  for (let frame = Math.max(from, 1); frame < live.length; ++frame) if (live[frame] > live[frame - 1]) ++fired;
  return fired;
}

// The canvas as the game's picture, hashed as the trace hashes it (frameHash:
// FNV-1a over the RGB565 pixels' bytes, low byte first), with how many frame
// lines the trace (?trace in the address) held then. Taken in one task, so no
// frame runs between the two: the picture is that of the last line, or of the
// line still to come for the frame it ends. 64-bit arithmetic in two 32-bit halves.
function shownPicture() {
  const canvas = document.getElementById("canvas");
  const rgba = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  let low = 0x84222325, high = 0xcbf29ce4;
  const take = (byte) => {
    low = (low ^ byte) >>> 0;
    // The prime is 2^40 + 0x1b3: the 2^40 moves the low half into the high one, 8 bits up.
    const lowProduct = low * 0x1b3;
    high = (Math.imul(high, 0x1b3) + Math.floor(lowProduct / 0x100000000) + (low << 8)) >>> 0;
    low = lowProduct >>> 0;
  };
  for (let at = 0; at < rgba.length; at += 4) {
    const pixel = ((rgba[at] >> 3) << 11) | ((rgba[at + 1] >> 2) << 5) | (rgba[at + 2] >> 3);
    take(pixel & 0xff);
    take(pixel >> 8);
  }
  const frames = orvanePage.recordings.trace().split("\n").filter((line) => line.startsWith('{"frame"')).length;
  return { hash: high.toString(16).padStart(8, "0") + low.toString(16).padStart(8, "0"), frames };
}

// Debian's chromium, driven by playwright-core; headless unless told otherwise.
function launch(options = {}) {
  return chromium.launch({
    executablePath: process.env.ORVANE_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    ...options,
    args: ["--no-sandbox", "--mute-audio", ...(options.args || [])],
  });
}

// A page that fails the test on any console error or uncaught exception.
async function watchedPage(browser, options) {
  const page = await browser.newPage(options);
  page.errors = [];
  page.on("console", (message) => {
    console.log(`page ${message.type()}: ${message.text()}`);
    if (message.type() === "error") page.errors.push(message.text());
  });
  page.on("pageerror", (error) => page.errors.push(String(error)));
  return page;
}

// The CPU seconds the browser's renderer processes have used, from the
// browser itself: a page's renderer is among them, the others idle.
async function rendererCpuSeconds(browser) {
  const session = await browser.newBrowserCDPSession();
  const { processInfo } = await session.send("SystemInfo.getProcessInfo");
  await session.detach();
  return processInfo.filter((process) => process.type === "renderer").reduce((sum, process) => sum + process.cpuTime, 0);
}

// The renderers' share of a core over the next few seconds, in per cent, to
// the hundredth of a second the browser counts in.
async function rendererLoad(browser, page, seconds) {
  const before = await rendererCpuSeconds(browser);
  await page.waitForTimeout(seconds * 1000);
  return Math.round((await rendererCpuSeconds(browser) - before) * 100) / seconds;
}

// The first line of two traces that differs, or null.
function firstDifference(one, other) {
  const a = one.split("\n"), b = other.split("\n");
  for (let i = 0; i < Math.max(a.length, b.length); ++i)
    if (a[i] !== b[i]) return `line ${i + 1}:\n  ${String(a[i]).slice(0, 300)}\n  ${String(b[i]).slice(0, 300)}`;
  return null;
}

// Ends a game in play as a player does: an Escape under the pointer lock is
// the browser's and pauses (WebKit hands the page that Escape too, and
// chromium does the test's own); the next one, a moment after the lock has
// gone, ends the game.
async function escapeToEnd(page) {
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => orvanePage.state !== "playing", null, { timeout: 5000 });
  if ((await page.evaluate(() => orvanePage.state)) === "paused") {
    await page.waitForTimeout(400);
    await page.keyboard.press("Escape");
  }
  await page.waitForFunction(() => orvanePage.state === "over", null, { timeout: 5000 });
}

// Runs the test's cases one after another in one browser, with SHOTS_DIR
// made; the first failure ends the run with exit code 1.
function runCases(shotsDir, launchOptions, cases) {
  (async () => {
    fs.mkdirSync(shotsDir, { recursive: true });
    const browser = await launch(launchOptions);
    try {
      for (const runCase of cases) await runCase(browser);
    } finally {
      await browser.close();
    }
  })().catch((error) => {
    console.error(`FAILED: ${error.message}`);
    process.exit(1);
  });
}

module.exports = { firstDifference, runCases, escapeToEnd, readShownBitmap, pixelsUnlike, shipColumn, liveShots, shownPicture, shotsFiredAfter, check, launch, watchedPage, rendererLoad };
