// The page in WebKitGTK's MiniBrowser with a real window on a virtual X
// server under openbox, every key and click real X input from xdotool.
// WebKit hands the page the Escape that drops the pointer lock, as a keydown
// before the lock's change: that Escape pauses the game under "paused —
// click to go on" with its clock held, a click plays on, and only the next
// Escape, with the lock already gone, ends the game with the final card.
// The MiniBrowser is driven over plain WebDriver HTTP by WebKitWebDriver.
//   node tests/web/escape-webkit-test.js URL BITMAPS_DIR SHOTS_DIR   (DISPLAY set)
// Exits 77 (skipped) without WebKitWebDriver, the MiniBrowser or openbox.
"use strict";

const { execFileSync, spawn } = require("child_process");
const fs = require("fs");
const net = require("net");
const path = require("path");
const { check } = require("./page-lib");

const [url, , shotsDir] = process.argv.slice(2);
const driverPath = "/usr/bin/WebKitWebDriver";
const miniBrowser = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const xdotool = (...words) => execFileSync("xdotool", words.map(String), { encoding: "utf8" }).trim();
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function skipWithout(file, what) {
  if (fs.existsSync(file)) return;
  console.log(`SKIP: no ${what} (${file})`);
  process.exit(77);
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer().listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on("error", reject);
  });
}

// A command of the WebDriver protocol; its value, or the driver's complaint thrown.
async function command(port, method, route, body) {
  const response = await fetch(`http://127.0.0.1:${port}${route}`, {
    method,
    headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = await response.json();
  if (!response.ok) throw new Error(`WebDriver ${method} ${route}: ${JSON.stringify(answer.value)}`);
  return answer.value;
}

// The driver takes a moment to listen; until then its port refuses.
async function startSession(port) {
  const capabilities = { alwaysMatch: { "webkitgtk:browserOptions": { binary: miniBrowser, args: ["--automation"] } } };
  for (let tries = 0;; ++tries) {
    try {
      return (await command(port, "POST", "/session", { capabilities })).sessionId;
    } catch (error) {
      if (tries > 50 || !/fetch failed/.test(error.message)) throw error;
      await sleep(100);
    }
  }
}

async function untilWindowManager() {
  for (let tries = 0; tries < 100; ++tries) {
    try {
      if (/window id/.test(execFileSync("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], { encoding: "utf8" }))) return;
    } catch {
      // Not up yet.
    }
    await sleep(50);
  }
  throw new Error("openbox did not start");
}

async function escapeInWebKit(port, session) {
  const run = (script) => command(port, "POST", `/session/${session}/execute/sync`, { script, args: [] });
  const waitFor = async (condition, ms, what) => {
    for (const end = Date.now() + ms; Date.now() < end; await sleep(50)) {
      if (await run(`return ${condition};`)) return;
    }
    throw new Error(`${what}: not within ${ms} ms (${JSON.stringify(await run("return orvanePage.state"))})`);
  };
  const state = () => run("return orvanePage.state;");
  const frames = () => run("return orvanePage.frames;");
  const locked = () => run("return document.pointerLockElement !== null;");
  const card = () => run('return document.getElementById("card").textContent;');
  const shot = async (name) =>
    fs.writeFileSync(path.join(shotsDir, name), Buffer.from(await command(port, "GET", `/session/${session}/screenshot`), "base64"));

  await command(port, "POST", `/session/${session}/url`, { url: `${url}?trace` });
  await waitFor('typeof orvanePage !== "undefined" && orvanePage.state === "waiting"', 30000, "the title card");
  const window = xdotool("search", "--sync", "--onlyvisible", "--class", "MiniBrowser").split("\n")[0];
  xdotool("windowactivate", "--sync", window);
  const click = () => xdotool("mousemove", "--window", window, 512, 400, "click", 1);
  const key = (name) => xdotool("key", "--clearmodifiers", name);

  click();
  await waitFor('orvanePage.state === "playing" && document.pointerLockElement !== null', 5000, "play and the lock");
  check(true, "a real click starts the game and takes the mouse");
  await waitFor("orvanePage.frames > 140", 40000, "play past the title");

  // The browser's Escape under the lock: a pause, and the clock held.
  const browsersEscape = async (round) => {
    key("Escape");
    await waitFor('orvanePage.state !== "playing"', 5000, `the ${round} Escape`);
    const atEscape = await frames();
    await sleep(1000);
    const held = (await frames()) - atEscape;
    check((await state()) === "paused" && !(await locked()) && held <= 1,
          `the ${round} Escape under the lock hands the mouse back and pauses (${await state()}, ` +
          `${held} frames in a second)`);
    check((await card()) === "paused \u2014 click to go on", `the paused card is shown (${await card()})`);
    return atEscape;
  };
  const atEscape = await browsersEscape("first");
  await shot("webkit-paused.png");
  click();
  await waitFor(`orvanePage.state === "playing" && document.pointerLockElement !== null &&
                 orvanePage.frames > ${atEscape + 20}`, 5000, "the click after the Escape");
  check(true, "a click takes the lock again and play goes on");

  // Once more, and then the next Escape, with the lock already gone, is the player's.
  await browsersEscape("next");
  key("Escape");
  await waitFor('orvanePage.state === "over"', 5000, "the Escape with the lock gone");
  await shot("webkit-over.png");
  check((await card()) === "game over, click to play again",
        "Escape with the lock gone ends the game with the final card");
  const frameTimes = (await run("return orvanePage.recordings.trace();")).trim().split("\n").slice(1)
    .map((line) => JSON.parse(line).frameTime);
  const longest = Math.max(...frameTimes);
  check(frameTimes.length > 140 && longest < 600,
        `the clock is held through every pause: no frame of ${frameTimes.length} took more than ${longest} ms`);
}

(async () => {
  skipWithout(driverPath, "WebKitWebDriver (Debian's webkit2gtk-driver)");
  skipWithout(miniBrowser, "MiniBrowser (Debian's libwebkit2gtk-4.1-0)");
  skipWithout("/usr/bin/openbox", "openbox");
  fs.mkdirSync(shotsDir, { recursive: true });
  // A window manager gives the MiniBrowser's window the focus that keys need.
  const windowManager = spawn("openbox", [], { stdio: "ignore" });
  const port = await freePort();
  const driver = spawn(driverPath, [`--port=${port}`], {
    stdio: "inherit",
    env: { ...process.env, WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: "1" },
  });
  let session = null;
  try {
    await untilWindowManager();
    session = await startSession(port);
    await escapeInWebKit(port, session);
  } finally {
    if (session) await command(port, "DELETE", `/session/${session}`).catch(() => {});
    driver.kill();
    windowManager.kill();
  }
})().catch((error) => {
  console.error(`FAILED: ${error.message}`);
  process.exit(1);
});
