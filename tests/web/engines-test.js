// The page on one browser engine (tests/web/engines.js: chromium, firefox,
// webkit), through the same checks on each: the first title slide under its
// card, the click that starts play, a song playing on a running AudioContext
// (where the engine has a sound output: engines.js says where Firefox has none),
// the ship steered by the mouse, the browser's Escape (with the pointer lock
// held it pauses, a click plays on, a second Escape with the lock gone ends
// the game), a recording of the native tool played to the native trace, and
// the page played offline after one played visit, from its service worker.
// The checks that want a player's input (steering, Escape, and sound where
// the engine's headless mode has none) run in a real window on a virtual X
// server of the test's own, with input from xdotool; the others run headless
// where the engine can, with the browser's own input.
//   ORVANE_REPLAY=NATIVE_REPLAY node tests/web/engines-test.js ENGINE WEB_BUILD_DIR [--expect-failure CHECK]
// A check named with --expect-failure must fail (it is a known fault of that
// engine); should it pass, the test fails, so that the mark is taken away.
// Exits 77 (skipped) when the engine, the drivers or the X tools are missing.
"use strict";

const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { check, pixelsUnlike, readShownBitmap } = require("./pictures");
const { firstDifference, shipColumn } = require("./page-lib");
const { engines, startBrowser, startDisplay, startServer, xInput, sleep } = require("./engines");

const [engineName, webBuildArgument, ...options] = process.argv.slice(2);
const expectedFailures = options.flatMap((option, i) => (options[i - 1] === "--expect-failure" ? [option] : []));
const engine = engines[engineName];
const root = path.resolve(__dirname, "..", "..");

function skip(why) {
  console.log(`SKIP: ${why}`);
  process.exit(77);
}
if (!engine) throw new Error(`no engine ${engineName}: one of ${Object.keys(engines).join(", ")}`);
const webBuild = path.resolve(webBuildArgument);
if (!fs.existsSync(path.join(webBuild, "page", "service-worker.js"))) skip(`no browser page in ${webBuild}/page`);
if (!fs.existsSync(engine.binary)) skip(`no ${engine.binary}`);
for (const module of ["playwright-core", "puppeteer-core"])
  if (!fs.existsSync(path.join(root, "node_modules", module))) skip(`no ${module} (npm ci in ${root})`);
for (const tool of ["Xvfb", "openbox", "xdotool", "xprop"]) {
  try {
    execFileSync("sh", ["-c", `command -v ${tool}`], { stdio: "ignore" });
  } catch {
    skip(`no ${tool}`);
  }
}
if (!process.env.ORVANE_REPLAY) skip("no native orvane-replay (ORVANE_REPLAY)");

const shotsDir = path.join(webBuild, "screenshots", engineName);
const bitmapsDir = path.join(webBuild, "bitmaps");
const work = fs.mkdtempSync(path.join(os.tmpdir(), `orvane-${engineName}-test-`));
const until = async (s, fn, arg, ms, what) => {
  const end = Date.now() + ms;
  for (;;) {
    if (await s.browser.evaluate(fn, arg)) return;
    if (Date.now() > end) throw new Error(`${what}: not within ${ms} ms`);
    await sleep(50);
  }
};
const pageState = (s) => s.browser.evaluate(() => (typeof orvanePage === "undefined" ? null : orvanePage.state));
const card = (s) => s.browser.evaluate(() => document.getElementById("card").textContent);
const waiting = (s, ms) => until(s, () => typeof orvanePage !== "undefined" && orvanePage.state === "waiting", null,
                                 ms, "the page comes up waiting for the click");

// The checks, in the order a session runs them: those after "start" play on
// the page it started.
const checks = {
  async title(s) {
    await s.browser.goto(`${s.server.url}?trace`);
    await waiting(s, 20000);
    await s.input.attach();
    await s.browser.screenshot(path.join(shotsDir, `${s.mode}-title.png`));
    const unlike = await s.browser.evaluate(pixelsUnlike, readShownBitmap(bitmapsDir, "background.bmp"));
    check(unlike < 800 * 600 / 100, `the first title slide is on the canvas (${unlike} pixels unlike it)`);
    check((await card(s)) === "click to play", "\"click to play\" is shown over it");
  },

  async start(s) {
    await s.input.click();
    await until(s, () => orvanePage.state === "playing", null, 5000, "the click starts the game");
    check(true, `the click starts the game (${s.mode})`);
  },

  async song(s) {
    await until(s, () => orvanePage.audio.songSource !== null && orvanePage.audio.songSource.buffer !== null, null,
                10000, "a song's decoded rendering is started");
    const song = await s.browser.evaluate(() => orvanePage.song);
    if (engine.audioOutput) {
      await until(s, () => orvanePage.audio.context.state === "running", null, 10000, "the AudioContext runs");
      check(true, `song ${song} plays, its AudioContext running`);
    } else {
      check(await s.browser.evaluate(() => orvanePage.audio.context.state !== "closed"),
            `song ${song} is decoded and started on the page's AudioContext (${engine.noAudioOutput})`);
    }
  },

  async steer(s) {
    // Past the title's slides, the ship is in play.
    await until(s, () => orvanePage.frames > 140, null, 40000, "the game plays past its title");
    check(await s.browser.evaluate(() => document.pointerLockElement !== null), "the click took the mouse");
    const ship = [readShownBitmap(bitmapsDir, "shipstill.bmp"), readShownBitmap(bitmapsDir, "shipmove.bmp")];
    // The ship stays where the mouse put it; a saucer passing over it hides
    // it for a moment, so it is looked for again a little later.
    const shipAt = async () => {
      for (let tries = 0; tries < 20; ++tries) {
        const column = await s.browser.evaluate(shipColumn, ship);
        if (column > 0) return column;
        await sleep(100);
      }
      return -1;
    };
    const before = await shipAt();
    for (let step = 0; step < 10; ++step) {
      await s.input.moveBy(-25);
      await sleep(30);
    }
    await sleep(300);
    const after = await shipAt();
    await s.browser.screenshot(path.join(shotsDir, `${s.mode}-steered.png`));
    // Under the lock one count of the mouse is one pixel of the picture.
    check(before > 0 && after > 0 && Math.abs(before - after - 250) <= 1,
          `moving the mouse 250 counts left moves the ship as far (column ${before} to ${after})`);
  },

  async escape(s) {
    await until(s, () => orvanePage.frames > 140 && document.pointerLockElement !== null, null, 40000,
                "the game plays, the mouse taken");
    await s.input.key("Escape");
    await until(s, () => orvanePage.state !== "playing", null, 5000, "the browser's Escape stops play");
    const atEscape = await s.browser.evaluate(() => orvanePage.frames);
    await sleep(1000);
    check((await pageState(s)) === "paused" && (await card(s)) === "paused \u2014 click to go on" &&
          await s.browser.evaluate(() => document.pointerLockElement === null),
          `Escape with the mouse taken hands it back and pauses the game (${await pageState(s)}: ${await card(s)})`);
    // Chromium refuses a lock asked for within about a second of the browser's Escape.
    await sleep(500);
    await s.input.click();
    await sleep(1000);
    const goneOn = await s.browser.evaluate((before) => ({
      state: orvanePage.state, locked: document.pointerLockElement !== null, frames: orvanePage.frames - before,
    }), atEscape);
    check(goneOn.state === "playing" && goneOn.locked && goneOn.frames > 20,
          `a click plays on with the mouse taken (${goneOn.state}, locked ${goneOn.locked}, ${goneOn.frames} frames on)`);
    await s.input.key("Escape");
    await until(s, () => orvanePage.state !== "playing", null, 5000, "the browser's Escape stops play again");
    check((await pageState(s)) === "paused", "the next Escape with the mouse taken pauses the game again");
    // A player's next Escape comes well after the lock went, past the short
    // while in which an Escape still counts as the browser's.
    await sleep(1500);
    await s.input.key("Escape");
    await until(s, () => orvanePage.state === "over", null, 5000, "Escape with the lock gone ends the game");
    await s.browser.screenshot(path.join(shotsDir, `${s.mode}-over.png`));
    check((await card(s)) === "game over, click to play again",
          "Escape with the lock gone ends the game with the final card");
  },

  async recording(s) {
    const recording = path.join(work, "native.orvrec");
    const nativeTrace = path.join(work, "native.jsonl");
    await s.browser.goto(`${s.server.url}?trace`);
    await waiting(s, 20000);
    await s.input.attach();
    // The pick reloads the page, which finds the recording as it starts.
    await s.browser.evaluate(() => { window.orvaneBeforePick = true; });
    await s.browser.pickFile("#recording-picker", recording);
    await until(s, () => !window.orvaneBeforePick && typeof orvanePage !== "undefined" &&
                orvanePage.state === "waiting", null, 20000, "the picked recording's page comes up");
    check((await s.browser.evaluate(() => document.getElementById("notice").textContent))
      .startsWith("playing a recording back"), "a picked recording plays back");
    await s.input.click();
    await until(s, () => orvanePage.state === "over", null, 90000, "the recording plays to its end");
    const difference = firstDifference(await s.browser.evaluate(() => orvanePage.recordings.trace()),
                                       fs.readFileSync(nativeTrace, "utf8"));
    check(difference === null, `the native recording plays in the page to the native trace` +
          (difference ? `; they differ at ${difference}` : ""));
  },

  async offline(s) {
    await s.browser.goto(s.server.url);
    await waiting(s, 20000);
    await s.input.attach();
    await s.input.click();
    await until(s, () => orvanePage.offline.ready, null, 60000, "the service worker keeps the played page");
    check(true, "once every song has come the service worker keeps the page");
    await s.server.stop();
    try {
      await s.browser.goto(s.server.url);
      await waiting(s, 20000);
      const unlike = await s.browser.evaluate(pixelsUnlike, readShownBitmap(bitmapsDir, "background.bmp"));
      check(unlike < 800 * 600 / 100 && await s.browser.evaluate(() => navigator.serviceWorker.controller !== null),
            `with the server gone the page shows its first title slide from its service worker (${unlike} unlike)`);
      await s.input.attach();
      await s.input.click();
      await until(s, () => orvanePage.state === "playing" && orvanePage.frames > 30, null, 20000,
                  "offline, the game plays");
      await s.browser.screenshot(path.join(shotsDir, `${s.mode}-offline.png`));
      check(true, "offline, the game plays");
    } finally {
      s.server = await startServer(path.join(webBuild, "page"), s.server.port);
    }
  },
};

// Which checks run where: headless with the browser's own input where the
// engine has a headless mode, the rest in a window with X input.
function sessions() {
  const needsWindow = (name) => name === "steer" || name === "escape" || (name === "song" && !engine.headlessAudio);
  const order = ["title", "start", "song", "steer", "escape", "recording", "offline"];
  if (!engine.headless) return [{ mode: "window", checks: order }];
  const headless = order.filter((name) => !needsWindow(name));
  const window = ["title", "start", ...order.filter(needsWindow)];
  return [{ mode: "headless", checks: headless }, { mode: "window", checks: window }];
}

// The browser's own input, at the middle of the 800 x 600 headless page.
function protocolInput(browser) {
  return { attach: async () => {}, click: () => browser.click(400, 300) };
}

async function main() {
  fs.mkdirSync(shotsDir, { recursive: true });
  const replay = process.env.ORVANE_REPLAY;
  execFileSync(replay, ["--script", path.join(root, "programs/replay/examples/super-bomb.txt"), "--clock", "123456",
                        "--record", path.join(work, "native.orvrec"), "--trace", path.join(work, "native.jsonl")],
               { cwd: path.resolve(path.dirname(replay), "..", ".."), stdio: "inherit" });
  const display = await startDisplay();
  const s = { server: await startServer(path.join(webBuild, "page")) };
  const outcomes = [];
  try {
    for (const { mode, checks: names } of sessions()) {
      const headless = mode === "headless";
      const started = Date.now();
      s.mode = mode;
      s.browser = await startBrowser(engineName, { headless, display: display.display });
      s.input = headless ? protocolInput(s.browser) : xInput(display.display);
      try {
        for (const name of names) {
          const expected = expectedFailures.includes(name);
          try {
            console.log(`-- ${engineName}, ${mode}: ${name}${expected ? " (expected to fail)" : ""}`);
            await checks[name](s);
            outcomes.push({ name, failed: false, expected });
          } catch (error) {
            if (!expected) throw error;
            console.log(`expected failure: ${error.message}`);
            outcomes.push({ name, failed: true, expected });
          }
        }
      } finally {
        await s.browser.close();
      }
      console.log(`${engineName}, ${mode}: ${names.join(", ")} in ${((Date.now() - started) / 1000).toFixed(1)} s`);
    }
  } finally {
    await s.server.stop();
    await display.stop();
  }
  for (const name of expectedFailures) {
    const ran = outcomes.filter((outcome) => outcome.name === name);
    if (ran.length === 0) throw new Error(`--expect-failure ${name}: no such check on ${engineName}`);
    if (ran.every((outcome) => !outcome.failed))
      throw new Error(`${name} on ${engineName} passed, though marked to fail: ` +
                      `take its --expect-failure away (tests/web/web.cmake)`);
  }
}

main().then(() => fs.rmSync(work, { recursive: true, force: true }), (error) => {
  fs.rmSync(work, { recursive: true, force: true });
  console.error(`FAILED: ${error.message}`);
  process.exit(1);
});
