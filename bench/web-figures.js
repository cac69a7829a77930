// What the page costs in Debian's chromium, headless (or with --headful in a
// window on DISPLAY, as a visitor's), at 1280 x 800: the CPU
// of its renderer and GPU processes (from /proc, % of a core) waiting on the
// title card, in play and paused without the focus, and the page's own
// main-thread time per frame: the game's frame with the picture's way to
// the canvas, and of that the showing alone.
// It serves the page folder itself, with scripts/serve-web on a free port.
//   NODE_PATH=node_modules node bench/web-figures.js [--headful] [PAGE_FOLDER [SECONDS]]
//   (build-web/page and 10 s by default)
"use strict";

const fs = require("fs");
const path = require("path");
const { spawn } = require("child_process");
const { chromium } = require("playwright-core");

const root = path.dirname(__dirname);
const headful = process.argv.includes("--headful");
const [folderArgument, secondsArgument] = process.argv.slice(2).filter((word) => word !== "--headful");
const folder = folderArgument || path.join(root, "build-web", "page");
const seconds = Number(secondsArgument || 10);
const ticksPerSecond = 100;

function children(pid) {
  const found = [];
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (parent === pid) found.push(Number(entry), ...children(Number(entry)));
    } catch {
      // The process ended while the list was read.
    }
  }
  return found;
}

// utime + stime of every renderer and every GPU process of the browser.
function cpuTicks(browserPid) {
  const ticks = { renderer: 0, gpu: 0 };
  for (const pid of children(browserPid)) {
    try {
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8");
      const kind = command.includes("--type=renderer") ? "renderer" : command.includes("--type=gpu-process") ? "gpu" : null;
      if (!kind) continue;
      const fields = fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
      ticks[kind] += Number(fields[11]) + Number(fields[12]);
    } catch {
      // As above.
    }
  }
  return ticks;
}

async function measure(page, browserPid, what) {
  await page.evaluate(() => { window.frameCosts = { busy: [], shown: [] }; });
  const before = cpuTicks(browserPid);
  const start = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const after = cpuTicks(browserPid);
  const elapsed = (Date.now() - start) / 1000;
  const costs = await page.evaluate(() => window.frameCosts);
  const median = (values) => values.length ? values.sort((a, b) => a - b)[values.length >> 1] : NaN;
  const percent = (kind) => (100 * (after[kind] - before[kind]) / ticksPerSecond / elapsed).toFixed(1);
  const frames = costs.shown.length
    ? `${(costs.shown.length / elapsed).toFixed(1)} frames a second, per frame ${median(costs.busy).toFixed(2)} ms ` +
      `on the main thread, of it ${median(costs.shown).toFixed(2)} ms showing the picture`
    : "no picture shown";
  console.log(`${what}: renderer ${percent("renderer")} %, GPU process ${percent("gpu")} %, ${frames}`);
}

// The server's address, from the line it prints once it listens.
function serve() {
  const server = spawn(path.join(root, "scripts", "serve-web"), ["--folder", folder, "0"], { stdio: ["ignore", "pipe", "ignore"] });
  return new Promise((resolve, reject) => {
    server.stdout.on("data", (line) => {
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(line));
      if (found) resolve({ server, url: found[0] });
    });
    server.on("exit", (code) => reject(new Error(`scripts/serve-web ended with exit code ${code}`)));
  });
}

async function main() {
  const { server, url } = await serve();
  const browser = await chromium.launch({
    executablePath: process.env.ORVANE_CHROMIUM || "/usr/bin/chromium",
    headless: !headful,
    args: ["--no-sandbox", "--mute-audio", ...(headful ? ["--window-size=1280,800"] : [])],
  });
  try {
    // The browser is this program's child, its renderers and GPU process its children.
    const browserPid = process.pid;
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, serviceWorkers: "block" });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => typeof orvanePage !== "undefined" && orvanePage.state === "waiting", null,
                               { timeout: 30000 });
    // The time from each frame's start (its animation frame) to the game's
    // wait for the next, and the time of each picture's showing: from the
    // frames of play, which come after the click.
    await page.evaluate(() => {
      window.frameCosts = { busy: [], shown: [] };
      const page = orvanePage;
      const show = page.showPicture, next = page.nextFrame;
      let frameStart = null;
      page.showPicture = (...picture) => {
        const start = performance.now();
        show(...picture);
        window.frameCosts.shown.push(performance.now() - start);
      };
      page.nextFrame = () => {
        if (frameStart !== null) window.frameCosts.busy.push(performance.now() - frameStart);
        return next().then(() => { frameStart = performance.now(); });
      };
    });
    // Once song 1, which comes and is decoded while the title waits, is in:
    // what waiting costs from then on, as long as the visitor waits.
    await page.waitForFunction(() => [...orvanePage.audio.songs.values()].some((song) => song.buffer), null,
                               { timeout: 30000 });
    await measure(page, browserPid, "waiting on the title card");
    await page.mouse.click(640, 400);
    // The title's slides take 10.6 s; play follows.
    await page.waitForTimeout(12000);
    await measure(page, browserPid, "in play");
    await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
    await measure(page, browserPid, "paused without the focus");
  } finally {
    await browser.close();
    server.kill();
  }
}

main().catch((error) => {
  console.error(`FAILED: ${error.message}`);
  process.exit(1);
});
