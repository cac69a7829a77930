// The web page in Debian's chromium, headless, driven by playwright-core: it
// loads without console errors, shows the first title slide under "click to
// play", plays after a click, pauses without the focus, moves the ship with
// the mouse one count a pixel, changes the song on a number key, loops it at
// its end and shows the final card after Escape. A second game from that card
// flips at 60 a second on a 144 Hz screen, steers with the pointer where
// pointer lock is refused, pauses when the lock is lost as on the browser's
// Escape, goes on after a click and ends on the next Escape.
//   node tests/web/browser-test.js URL BITMAPS_DIR SHOTS_DIR
"use strict";

const fs = require("fs");
const path = require("path");
const { chromium } = require("playwright-core");
const { check, pixelsUnlike, readShownBitmap } = require("./pictures");
const { escapeToEnd, shipColumn, ...lib } = require("./page-lib");

const [url, bitmapsDir, shotsDir] = process.argv.slice(2);
const deadline = (ms) => ({ timeout: ms });
const shownBitmap = (name) => readShownBitmap(bitmapsDir, name);

async function main() {
  fs.mkdirSync(shotsDir, { recursive: true });
  const browser = await chromium.launch({
    executablePath: process.env.ORVANE_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--mute-audio"],
  });
  // A held page sleeps until an event: it asks for no timed wake-up and its
  // sound is suspended. What it then costs is the browser's own, printed
  // against the goal of 1 % of a core; the bound that fails the test is wider,
  // as another load on the machine moves that figure, and a loop that polls
  // is caught by its wake-ups whatever the load.
  const checkHeld = async (page, what) => {
    const wakeUpsBefore = await page.evaluate(() => window.orvaneWakeUps);
    const load = await lib.rendererLoad(browser, page, 5);
    const wakeUps = await page.evaluate(() => window.orvaneWakeUps) - wakeUpsBefore;
    console.log(`renderer CPU ${what}: ${load.toFixed(2)} % of a core (goal: at most 1 %), ${wakeUps} timed wake-ups`);
    check(wakeUps <= 5, `${what}, the page asks for no timed wake-up (${wakeUps} in 5 s)`);
    check(await page.evaluate(() => !orvanePage.audio.context || orvanePage.audio.context.state === "suspended"),
          `${what}, the page's sound is suspended`);
    check(load <= 4, `${what}, the page costs at most 4 % of a core (${load.toFixed(2)} %)`);
  };
  const errors = [];
  try {
    const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
    page.on("console", (message) => {
      console.log(`page ${message.type()}: ${message.text()}`);
      if (message.type() === "error") errors.push(message.text());
    });
    page.on("pageerror", (error) => errors.push(String(error)));
    const state = () => page.evaluate(() => orvanePage.state);
    // Every file the page loads, and its size: the whole page must stay under 15 MB.
    const served = new Map();
    const measure = async (response) => {
      const length = await response.headerValue("content-length");
      if (length === null) errors.push(`${response.url()} came without its length`);
      else served.set(new URL(response.url()).pathname, Number(length));
    };
    page.on("response", measure);
    // Counts the page's timed wake-ups: a page held for the click or a pause
    // asks for none, where a loop that polls asks for one every frame.
    await page.addInitScript(() => {
      window.orvaneWakeUps = 0;
      for (const name of ["requestAnimationFrame", "setTimeout", "setInterval"]) {
        const original = window[name].bind(window);
        window[name] = (...options) => {
          ++window.orvaneWakeUps;
          return original(...options);
        };
      }
    });

    const loadStart = Date.now();
    await page.goto(url);
    await page.waitForFunction(() => typeof orvanePage !== "undefined" && orvanePage.state === "waiting", null, deadline(20000));
    const firstPictureMs = Date.now() - loadStart;
    // The goal is a second on a local server; only a far slower start fails here.
    console.log(`first title picture ${firstPictureMs} ms after the page was asked for (goal: under 1000 ms)`);
    check(firstPictureMs < 5000, "the first title picture comes up");
    await page.screenshot({ path: path.join(shotsDir, "1-click-to-play.png") });
    const unlike = await page.evaluate(pixelsUnlike, shownBitmap("background.bmp"));
    check(unlike < 800 * 600 / 100, `the first title slide is on the canvas (${unlike} pixels unlike it)`);
    check((await page.textContent("#card")) === "click to play", "\"click to play\" is shown over it");
    // The page's scripts and the runtime are ES modules: all they add to the
    // window is the page's one object, beside what a blank page's window has.
    const added = await page.evaluate(() => {
      const blank = document.createElement("iframe");
      document.body.appendChild(blank);
      const own = new Set(Object.getOwnPropertyNames(blank.contentWindow));
      blank.remove();
      return Object.getOwnPropertyNames(window).filter((name) => !own.has(name));
    });
    check(added.length === 1 && added[0] === "orvanePage", `the page adds one global, orvanePage (${added.join(", ")})`);
    const framesBeforeClick = await page.evaluate(() => orvanePage.frames);
    // Waiting for the click, the page waits for an event, not for every
    // animation frame; measured once the title's song, decoded meanwhile, is in.
    await page.waitForFunction(() => [...orvanePage.audio.songs.values()].some((song) => song.buffer), null,
                               deadline(20000));
    await page.waitForTimeout(1000);
    await checkHeld(page, "waiting for the click");

    await page.mouse.click(400, 300);
    check((await state()) === "playing", "the click starts the game");
    // The title's four slides take about eleven seconds; play then flips at 60 a second.
    await page.waitForFunction((before) => orvanePage.frames > before + 120, framesBeforeClick, deadline(40000));
    const framesThen = await page.evaluate(() => orvanePage.frames);
    await page.waitForTimeout(1000);
    const framesLater = await page.evaluate(() => orvanePage.frames);
    check(framesLater - framesThen >= 20, `frames advance in play (${framesLater - framesThen} in a second)`);

    // A lost focus pauses: no frame is flipped until the focus comes back.
    await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
    const framesAtBlur = await page.evaluate(() => orvanePage.frames);
    await page.waitForTimeout(700);
    const framesPaused = await page.evaluate(() => orvanePage.frames) - framesAtBlur;
    await page.evaluate(() => window.dispatchEvent(new FocusEvent("focus")));
    await page.waitForFunction((paused) => orvanePage.frames > paused + 10, framesAtBlur + framesPaused,
                               deadline(5000));
    check(framesPaused <= 1, `a lost focus pauses the game (${framesPaused} frames in 0.7 s) and its return resumes it`);

    const ship = [shownBitmap("shipstill.bmp"), shownBitmap("shipmove.bmp")];
    await page.screenshot({ path: path.join(shotsDir, "2-ship-before.png") });
    const before = await page.evaluate(shipColumn, ship);
    for (let step = 1; step <= 10; ++step) {
      await page.mouse.move(400 - step * 25, 300);
      await page.waitForTimeout(30);
    }
    await page.waitForTimeout(300);
    await page.screenshot({ path: path.join(shotsDir, "3-ship-after.png") });
    const after = await page.evaluate(shipColumn, ship);
    // The canvas is shown at its own size: 250 pixels of motion are 250 counts, one for one.
    check(before > 0 && after > 0 && Math.abs(before - after - 250) <= 1,
          `moving the mouse 250 pixels left moves the ship as far (column ${before} to ${after})`);

    const songBefore = await page.evaluate(() => orvanePage.song);
    await page.keyboard.press("Digit3");
    await page.waitForFunction((previous) => orvanePage.song && orvanePage.song !== previous, songBefore,
                               deadline(5000));
    const songAfter = await page.evaluate(() => orvanePage.song);
    check(songBefore !== null && songAfter !== songBefore, `key 3 starts another song (${songBefore} to ${songAfter})`);

    const decoded = await page.evaluate(() => ({
      samples: orvanePage.audio.samples.size,
      songs: [...orvanePage.audio.songs.values()].filter((song) => song.buffer).length,
    }));
    check(decoded.samples === 3 && decoded.songs === 6,
          `the three effects and six songs are decoded (${decoded.samples} and ${decoded.songs})`);
    const loop = await page.evaluate(() => {
      const source = orvanePage.audio.songSource;
      return source ? { loop: source.loop, end: source.loopEnd, rendered: source.buffer.duration } : null;
    });
    check(loop && loop.loop && loop.end > 10 && loop.end < loop.rendered,
          `the song loops at its end (${loop && loop.end.toFixed(2)} s of ${loop && loop.rendered.toFixed(2)} s rendered)`);

    await escapeToEnd(page);
    await page.screenshot({ path: path.join(shotsDir, "4-game-over.png") });
    check((await page.textContent("#card")) === "game over, click to play again", "Escape shows the final card");
    let total = 0;
    for (const [file, bytes] of [...served].sort()) {
      console.log(`served ${file}: ${bytes} bytes`);
      total += bytes;
    }
    check(served.has("/orvane.wasm.gz") && total < 15 * 1024 * 1024, `the whole page is ${total} bytes, under 15 MB`);
    // The next page comes partly from the browser's cache.
    page.off("response", measure);

    // The second game runs on a screen of 144 animation frames a second, in a
    // window twice the picture's size, and the browser refuses pointer lock
    // until the test allows it.
    await page.addInitScript(() => {
      window.requestAnimationFrame = (callback) => setTimeout(() => callback(performance.now()), 1000 / 144);
      window.orvaneRefuseLock = true;
      const lock = HTMLCanvasElement.prototype.requestPointerLock;
      HTMLCanvasElement.prototype.requestPointerLock = function (...options) {
        if (!window.orvaneRefuseLock) return lock.apply(this, options);
        document.dispatchEvent(new Event("pointerlockerror"));
        return Promise.reject(new DOMException("refused by the test", "NotAllowedError"));
      };
    });
    await page.setViewportSize({ width: 1600, height: 1200 });
    await page.mouse.click(800, 600);
    await page.waitForFunction(() => orvanePage.state === "waiting", null, deadline(20000));
    check(true, "a click on the final card gives a fresh page");
    await page.mouse.click(800, 600);
    await page.waitForFunction(() => orvanePage.frames > 5, null, deadline(40000));
    const fastStart = await page.evaluate(() => [orvanePage.frames, performance.now()]);
    await page.waitForTimeout(2000);
    const fastEnd = await page.evaluate(() => [orvanePage.frames, performance.now()]);
    const fastRate = (fastEnd[0] - fastStart[0]) * 1000 / (fastEnd[1] - fastStart[1]);
    check(fastRate > 50 && fastRate < 62, `on a 144 Hz screen the game flips ${fastRate.toFixed(1)} times a second`);

    // Without the lock the pointer's motion steers, scaled to the picture:
    // 250 pixels of a canvas shown twice its size are 125 of the picture's.
    check(await page.evaluate(() => document.pointerLockElement === null), "pointer lock was refused");
    const unlockedBefore = await page.evaluate(shipColumn, ship);
    for (let step = 1; step <= 10; ++step) {
      await page.mouse.move(800 + step * 25, 600);
      await page.waitForTimeout(30);
    }
    await page.waitForTimeout(300);
    await page.screenshot({ path: path.join(shotsDir, "5-unlocked-after.png") });
    const unlockedAfter = await page.evaluate(shipColumn, ship);
    check(unlockedBefore > 0 && Math.abs(unlockedAfter - unlockedBefore - 125) <= 1,
          `without pointer lock the ship follows the pointer (column ${unlockedBefore} to ${unlockedAfter})`);

    // The browser takes pointer lock away on its own Escape and keeps the key
    // to itself: that pauses the game, a click goes on, the next Escape ends it.
    await page.evaluate(() => { window.orvaneRefuseLock = false; });
    await page.mouse.click(1000, 600);
    await page.waitForFunction(() => document.pointerLockElement !== null, null, deadline(5000));
    check(true, "a click in play asks for pointer lock again");
    await page.evaluate(() => document.exitPointerLock());
    await page.waitForFunction(() => orvanePage.state === "paused", null, deadline(5000));
    const framesAtUnlock = await page.evaluate(() => orvanePage.frames);
    await page.waitForTimeout(700);
    check(await page.evaluate(() => orvanePage.frames) - framesAtUnlock <= 1 &&
          (await page.textContent("#card")) === "paused \u2014 click to go on",
          "losing pointer lock pauses the game under \"paused \u2014 click to go on\"");
    await checkHeld(page, "paused");
    await page.mouse.click(1000, 600);
    await page.waitForFunction((paused) => orvanePage.state === "playing" && document.pointerLockElement !== null &&
                               orvanePage.frames > paused + 10, framesAtUnlock, deadline(5000));
    check(true, "a click takes the lock again and play goes on");
    await page.evaluate(() => document.exitPointerLock());
    await page.waitForFunction(() => orvanePage.state === "paused", null, deadline(5000));
    // Past the moment in which an Escape still counts as the one that took the lock away.
    await page.waitForTimeout(400);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => orvanePage.state === "over", null, deadline(5000));
    check((await page.textContent("#card")) === "game over, click to play again",
          "Escape with the lock already gone ends the game with the final card");
    check(errors.length === 0, `no console errors${errors.length ? ": " + errors.join(" | ") : ""}`);
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(`FAILED: ${error.message}`);
  process.exit(1);
});
