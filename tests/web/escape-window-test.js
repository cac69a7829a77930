// The page in chromium with a real window on a virtual X server, every key
// and click real X input from xdotool: the browser's own Escape, which hands
// the mouse back, pauses the game under "paused — click to go on" with its
// clock held; a click takes the lock again and play goes on; a switch to
// another tab and back pauses it too, as another program's window taking
// the focus does; and the next Escape, with the lock already gone, ends it
// with the final card. Playwright's focus emulation
// would hide the tab switch; here the browser sees it as a player's. The
// game's trace shows its clock held through each pause.
//   node tests/web/escape-window-test.js URL BITMAPS_DIR SHOTS_DIR   (DISPLAY set)
"use strict";

const { execFileSync, spawn } = require("child_process");
const path = require("path");
const { check, runCases, watchedPage } = require("./page-lib");

const [url, , shotsDir] = process.argv.slice(2);
const deadline = (ms) => ({ timeout: ms });
const xdotool = (...words) => execFileSync("xdotool", words.map(String), { encoding: "utf8" }).trim();

async function realWindow(browser) {
  const page = await watchedPage(browser, { viewport: null });
  const state = () => page.evaluate(() => orvanePage.state);
  const frames = () => page.evaluate(() => orvanePage.frames);
  const locked = () => page.evaluate(() => document.pointerLockElement !== null);
  // The trace tells whether the game's clock stood still through the pauses.
  await page.goto(`${url}?trace`);
  await page.waitForFunction(() => typeof orvanePage !== "undefined" && orvanePage.state === "waiting", null,
                             deadline(20000));
  const window = xdotool("search", "--sync", "--onlyvisible", "--class", "chromium").split("\n")[0];
  // A click, a key: pressed and let go as a player's are, through the X server.
  const click = () => xdotool("mousemove", "--window", window, 512, 450, "click", 1);
  const key = (name) => xdotool("key", "--clearmodifiers", name);
  xdotool("windowfocus", "--sync", window);

  click();
  await page.waitForFunction(() => orvanePage.state === "playing" && document.pointerLockElement !== null, null,
                             deadline(5000));
  check(true, "a real click starts the game and takes the mouse");
  // Into play, past the title's slides, so that the frames run at 60 a second.
  await page.waitForFunction(() => orvanePage.frames > 140, null, deadline(40000));

  key("Escape");
  await page.waitForFunction(() => orvanePage.state !== "playing", null, deadline(5000));
  const atEscape = await frames();
  await page.waitForTimeout(1000);
  await page.screenshot({ path: path.join(shotsDir, "window-paused.png") });
  check((await state()) === "paused" && !(await locked()) && (await frames()) - atEscape <= 1,
        `the browser's Escape hands the mouse back and pauses the game (${await state()}, ` +
        `${(await frames()) - atEscape} frames in a second)`);
  check((await page.textContent("#card")) === "paused \u2014 click to go on", "the paused card is shown");

  // Chromium refuses a lock asked for within about a second of the player's
  // own Escape; a click that soon plays on with the pointer steering.
  await page.waitForTimeout(1000);
  click();
  await page.waitForFunction((before) => orvanePage.state === "playing" && document.pointerLockElement !== null &&
                             orvanePage.frames > before + 20, atEscape, deadline(5000));
  check(true, "a click takes the lock again and play goes on");

  // A new tab and back: the game's tab is hidden meanwhile, and the lock goes with it.
  // Playwright keeps the page looking visible and focused to its own
  // scripts; the lock, which the browser itself takes away, tells.
  key("ctrl+t");
  await page.waitForFunction(() => orvanePage.state === "paused", null, deadline(5000));
  const atSwitch = await frames();
  await page.waitForTimeout(500);
  key("ctrl+w");
  await page.waitForTimeout(1000);
  check((await state()) === "paused" && (await frames()) - atSwitch <= 1,
        `a switch to another tab and back leaves the game paused (${await state()}, ${(await frames()) - atSwitch} frames)`);

  // Another program's window takes the focus, and the lock goes with it.
  click();
  await page.waitForFunction(() => orvanePage.state === "playing" && document.pointerLockElement !== null, null,
                             deadline(5000));
  const other = spawn("xmessage", ["-geometry", "+700+600", "another program"], { stdio: "ignore" });
  try {
    const otherWindow = xdotool("search", "--sync", "--onlyvisible", "--name", "^xmessage$").split("\n")[0];
    xdotool("windowfocus", "--sync", otherWindow);
    await page.waitForFunction(() => orvanePage.state === "paused", null, deadline(5000));
    const atOther = await frames();
    await page.waitForTimeout(500);
    xdotool("windowfocus", "--sync", window);
    await page.waitForTimeout(500);
    check((await state()) === "paused" && (await frames()) - atOther <= 1,
          `another window taking the focus pauses the game until a click (${await state()}, ` +
          `${(await frames()) - atOther} frames)`);
  } finally {
    other.kill();
  }

  key("Escape");
  await page.waitForFunction(() => orvanePage.state === "over", null, deadline(5000));
  await page.screenshot({ path: path.join(shotsDir, "window-over.png") });
  check((await page.textContent("#card")) === "game over, click to play again",
        "Escape with the lock gone ends the game with the final card");
  const frameTimes = (await page.evaluate(() => orvanePage.recordings.trace())).trim().split("\n").slice(1)
    .map((line) => JSON.parse(line).frameTime);
  const longest = Math.max(...frameTimes);
  // Each pause lasts a second or more; a loaded machine may stall a frame for a fraction of that.
  check(frameTimes.length > 140 && longest < 600,
        `the clock is held through every pause: no frame of ${frameTimes.length} took more than ${longest} ms`);
  check(page.errors.length === 0, `no console errors${page.errors.length ? ": " + page.errors.join(" | ") : ""}`);
}

runCases(shotsDir, { headless: false, args: ["--window-position=0,0", "--window-size=1024,768"] }, [realWindow]);
