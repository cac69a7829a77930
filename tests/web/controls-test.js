// The page's controls in headless chromium: the fullscreen button takes the
// screen and the mouse together; mute (M) and the music and effects volumes
// reach the sound and are kept across a reload, as sharp pixels is, which
// shows the picture at a whole multiple with nearest-neighbour scaling; a
// game controller (the Gamepad API, stubbed) steers with its d-pad, fires
// with A, steps the song with a shoulder and quits with Start; and touch on a phone and a tablet: a drag moves the ship by as far
// as the finger went in the picture's pixels, the fire button shoots, the
// song button steps the song, and a device held upright is asked to turn.
//   node tests/web/controls-test.js URL BITMAPS_DIR SHOTS_DIR
"use strict";

const path = require("path");
const { shipColumn, liveShots, shotsFiredAfter, check, runCases, watchedPage, ...lib } = require("./page-lib");

const [url, bitmapsDir, shotsDir] = process.argv.slice(2);
const deadline = (ms) => ({ timeout: ms });
const ship = [lib.readShownBitmap(bitmapsDir, "shipstill.bmp"), lib.readShownBitmap(bitmapsDir, "shipmove.bmp")];

// With the game's trace, which tells what the game made of a press.
async function loaded(page) {
  await page.goto(`${url}?trace`);
  await page.waitForFunction(() => typeof orvanePage !== "undefined" && orvanePage.state === "waiting", null,
                             deadline(20000));
}

// Past the title's slides (about eleven seconds) into play.
async function intoPlay(page) {
  await page.waitForFunction(() => orvanePage.frames > 140, null, deadline(40000));
  await page.waitForTimeout(300);
}

async function settingsAndFullscreen(browser) {
  const page = await watchedPage(browser, { viewport: { width: 1700, height: 1300 } });
  await loaded(page);
  await page.click('[data-control="fullscreen"]');
  await page.waitForFunction(() => document.fullscreenElement !== null && document.pointerLockElement !== null, null,
                             deadline(5000));
  check(true, "the fullscreen button takes the screen and the mouse together");
  await page.evaluate(() => Promise.all([document.exitFullscreen(), document.exitPointerLock()]));
  await page.waitForFunction(() => !document.getElementById("controls").hidden, null, deadline(5000));

  await page.click('[data-control="settings"]');
  await page.screenshot({ path: path.join(shotsDir, "controls-settings.png") });
  await page.keyboard.press("KeyM");
  await page.fill('[data-control="music-volume"]', "40");
  await page.fill('[data-control="effects-volume"]', "70");
  const muted = await page.evaluate(() => ({ ...orvanePage.audio.levels }));
  check(muted.music === 0 && muted.effects === 0, `M mutes the music and the effects (${JSON.stringify(muted)})`);
  await page.keyboard.press("KeyM");
  const levels = await page.evaluate(() => ({ ...orvanePage.audio.levels }));
  check(levels.music === 0.4 && levels.effects === 0.7,
        `M again gives the volumes set, 40 and 70 of 100 (${JSON.stringify(levels)})`);
  const gains = await page.evaluate(() => [orvanePage.audio.musicLevel.gain.value, orvanePage.audio.effectsLevel.gain.value]);
  check(Math.abs(gains[0] - 0.4) < 1e-6 && Math.abs(gains[1] - 0.7) < 1e-6, `the sound's gains follow (${gains})`);
  await page.check('[data-control="sharp-pixels"]');
  await page.keyboard.press("KeyM");

  await loaded(page);
  const kept = await page.evaluate(() => ({
    settings: orvanePage.controls.settings,
    levels: orvanePage.audio.levels,
    mute: document.querySelector('[data-control="mute"]').textContent,
    rendering: getComputedStyle(document.getElementById("canvas")).imageRendering,
    size: document.getElementById("canvas").getBoundingClientRect(),
  }));
  check(kept.settings.muted && kept.settings.musicVolume === 40 && kept.settings.effectsVolume === 70 &&
        kept.levels.music === 0 && kept.mute === "unmute",
        `the volumes and mute are kept across a reload (${JSON.stringify(kept.settings)})`);
  check(kept.rendering === "pixelated" && kept.size.width === 1600 && kept.size.height === 1200,
        `sharp pixels shows the picture twice its size, nearest-neighbour (${kept.rendering}, ` +
        `${kept.size.width} x ${kept.size.height})`);
  await page.screenshot({ path: path.join(shotsDir, "controls-sharp.png") });
  check(page.errors.length === 0, `no console errors${page.errors.length ? ": " + page.errors.join(" | ") : ""}`);
  await page.close();
}

async function gamepad(browser) {
  const page = await watchedPage(browser, { viewport: { width: 800, height: 600 } });
  // One controller of the standard mapping, whose buttons and stick the test sets.
  await page.addInitScript(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    window.testPad = { id: "test pad", index: 0, connected: true, mapping: "standard", timestamp: 0,
                       axes: [0, 0, 0, 0], buttons };
    window.pressPad = (button, down) => {
      buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
      window.testPad.timestamp += 1;
    };
    navigator.getGamepads = () => [window.testPad];
  });
  await loaded(page);
  await page.mouse.click(400, 300);
  await intoPlay(page);
  const before = await page.evaluate(shipColumn, ship);
  await page.evaluate(() => window.pressPad(15, true));
  await page.waitForTimeout(300);
  await page.evaluate(() => window.pressPad(15, false));
  await page.waitForTimeout(200);
  const after = await page.evaluate(shipColumn, ship);
  // 500 counts a second, as on the desktop: about 150 in 0.3 s, more on a
  // loaded machine that lets go later.
  check(before > 0 && after - before > 50,
        `the d-pad moves the ship right (column ${before} to ${after})`);
  const beforeFire = (await page.evaluate(liveShots)).length;
  await page.evaluate(() => window.pressPad(0, true));
  await page.waitForTimeout(500);
  await page.evaluate(() => window.pressPad(0, false));
  const heldFire = shotsFiredAfter(await page.evaluate(liveShots), beforeFire);
  check(heldFire >= 1, `A fires (${heldFire} volleys while held for half a second)`);
  const songBefore = await page.evaluate(() => orvanePage.song);
  await page.evaluate(() => window.pressPad(5, true));
  await page.waitForFunction((previous) => orvanePage.song && orvanePage.song !== previous, songBefore, deadline(5000));
  await page.evaluate(() => window.pressPad(5, false));
  check(true, `the right shoulder steps to the next song (${songBefore} to ${await page.evaluate(() => orvanePage.song)})`);
  await page.evaluate(() => window.pressPad(9, true));
  await page.waitForFunction(() => orvanePage.state === "over", null, deadline(5000));
  check(true, "Start quits, with the final card");
  check(page.errors.length === 0, `no console errors${page.errors.length ? ": " + page.errors.join(" | ") : ""}`);
  await page.close();
}

// The middle of an element, where a finger presses it.
function centreOf(page, selector) {
  return page.evaluate((chosen) => {
    const box = document.querySelector(chosen).getBoundingClientRect();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  }, selector);
}

// A finger through the browser's own touch input, as a touch screen sends it.
async function touchDevice(browser, name, portrait, landscape) {
  const context = await browser.newContext({ viewport: portrait, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const page = await watchedPage(context);
  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  await loaded(page);
  check((await page.textContent("#card")) === "tap to play", `the ${name}'s first card asks for a tap`);
  await page.screenshot({ path: path.join(shotsDir, `${name}-portrait.png`) });
  const turn = await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display);
  if (portrait.height > portrait.width)
    check(turn !== "none", `the ${name} held upright is asked to turn (${turn})`);
  await page.setViewportSize(landscape);
  check(await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display) === "none",
        `the ${name} on its side shows the picture`);
  const centre = { x: landscape.width / 2, y: landscape.height / 2 };
  await touch("touchStart", [centre]);
  await touch("touchEnd", []);
  await page.waitForFunction(() => orvanePage.state === "playing", null, deadline(5000));
  await intoPlay(page);
  const shown = await page.evaluate(() => document.getElementById("canvas").getBoundingClientRect());
  check(Math.round(shown.height) === landscape.height || Math.round(shown.width) === landscape.width,
        `the picture fills the ${name}'s screen as its shape allows (${shown.width} x ${shown.height})`);
  const before = await page.evaluate(shipColumn, ship);
  // Ten moves of 6 pixels: on the phone, each 10 of the picture's less a
  // rounding's worth, which a drag that drops the fractions loses.
  const drag = 60;
  await touch("touchStart", [{ x: centre.x, y: centre.y - 40 }]);
  for (let step = 1; step <= 10; ++step) {
    await touch("touchMove", [{ x: centre.x - step * drag / 10, y: centre.y - 40 }]);
    await page.waitForTimeout(30);
  }
  await touch("touchEnd", []);
  await page.waitForTimeout(300);
  const after = await page.evaluate(shipColumn, ship);
  const expected = Math.trunc(drag * 800 / shown.width);
  check(before > 0 && after > 0 && before - after === expected,
        `a drag of ${drag} pixels on the ${name} moves the ship ${expected} of the picture's ` +
        `(column ${before} to ${after})`);
  await page.screenshot({ path: path.join(shotsDir, `${name}-landscape.png`) });
  const beforeTap = await page.evaluate(liveShots);
  await touch("touchStart", [await centreOf(page, '[data-touch="fire"]')]);
  await touch("touchEnd", []);
  await page.waitForTimeout(300);
  const tapped = shotsFiredAfter(await page.evaluate(liveShots), beforeTap.length);
  check(shotsFiredAfter(beforeTap, 0) === 0 && tapped === 1,
        `an instant tap on fire on the ${name} fires one volley (${tapped}; none before it)`);
  const songBefore = await page.evaluate(() => orvanePage.song);
  await touch("touchStart", [await centreOf(page, '[data-touch="next-song"]')]);
  await touch("touchEnd", []);
  await page.waitForFunction((previous) => orvanePage.song && orvanePage.song !== previous, songBefore, deadline(5000));
  check(true, `the song button on the ${name} steps to the next song (${songBefore} to ${await page.evaluate(() => orvanePage.song)})`);
  await page.setViewportSize(portrait);
  await page.waitForFunction(() => orvanePage.state === "paused", null, deadline(5000));
  const atTurn = await page.evaluate(() => orvanePage.frames);
  await page.waitForTimeout(500);
  await page.setViewportSize(landscape);
  await page.waitForTimeout(300);
  check(await page.evaluate(() => orvanePage.state) === "paused" &&
        await page.evaluate(() => orvanePage.frames) - atTurn <= 1,
        `turned upright in play, the ${name} pauses the game until a tap`);
  await touch("touchStart", [centre]);
  await touch("touchEnd", []);
  await page.waitForFunction((before) => orvanePage.state === "playing" && orvanePage.frames > before + 10, atTurn,
                             deadline(5000));
  check(true, `a tap goes on`);
  check(page.errors.length === 0, `no console errors${page.errors.length ? ": " + page.errors.join(" | ") : ""}`);
  await context.close();
}

runCases(shotsDir, {}, [
  settingsAndFullscreen,
  gamepad,
  (browser) => touchDevice(browser, "phone", { width: 360, height: 640 }, { width: 640, height: 360 }),
  (browser) => touchDevice(browser, "tablet", { width: 768, height: 1024 }, { width: 1024, height: 768 }),
]);
