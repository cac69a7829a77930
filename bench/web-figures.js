// What the page costs in Debian's chromium, headless (or with --headful in a
// window on DISPLAY, as a visitor's), at 1280 x 800: the CPU of its renderer
// and GPU processes (from /proc, % of a core) waiting on the title card, in
// play and paused without the focus, and the page's own main-thread time per
// frame: the game's frame with the picture's way to the canvas, and of that
// the showing alone. In play it is measured at the same time as a plain page
// in a browser of its own, which only puts a whole 800 x 600 picture on a
// canvas shown as the game's is, at every animation frame: what a page that
// shows every pixel of every frame costs, which the game is held against.
// With --headful the two windows stand side by side: DISPLAY wants a screen
// 2560 pixels wide.
// It serves the page folder itself, with scripts/serve-web on a free port.
//   NODE_PATH=node_modules node bench/web-figures.js [--headful] [PAGE_FOLDER [SECONDS]]
//   (build-web/page and 10 s by default; in play five rounds of SECONDS)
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

// The processes whose parent is pid, and with every: their own, down to the last.
function children(pid, every = true) {
  const found = [];
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (parent === pid) found.push(Number(entry), ...(every ? children(Number(entry)) : []));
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

// A picture and its negative in turn, so that every pixel is new at every frame.
const plainPage = `<!doctype html>
<html><head><style>
  html, body { margin: 0; height: 100%; background: #000; overflow: hidden; }
  canvas { position: absolute; inset: 0; margin: auto; display: block;
           width: min(100vw, 133.333vh); height: min(75vw, 100vh); }
</style></head><body><canvas width="800" height="600"></canvas><script>
  const context = document.querySelector("canvas").getContext("2d");
  const pictures = [context.createImageData(800, 600), context.createImageData(800, 600)];
  for (let i = 0; i < 800 * 600 * 4; i += 4) {
    const grey = (i >> 2) % 251;
    pictures[0].data.set([grey, 255 - grey, grey >> 1, 255], i);
    pictures[1].data.set([255 - grey, grey, 255 - (grey >> 1), 255], i);
  }
  let frame = 0;
  window.frameCosts = { busy: [], shown: [] };
  const show = () => {
    const start = performance.now();
    context.putImageData(pictures[++frame & 1], 0, 0);
    const cost = performance.now() - start;
    window.frameCosts.busy.push(cost);
    window.frameCosts.shown.push(cost);
    requestAnimationFrame(show);
  };
  requestAnimationFrame(show);
</script></body></html>`;

const median = (values) => (values.length ? [...values].sort((x, y) => x - y)[values.length >> 1] : NaN);

// What each of the subjects ({ name, page, pid }) costs over the same
// seconds: renderer and GPU process in % of a core, and the page's frames.
async function measure(subjects) {
  for (const subject of subjects) await subject.page.evaluate(() => { window.frameCosts = { busy: [], shown: [] }; });
  const before = subjects.map((subject) => cpuTicks(subject.pid));
  const start = Date.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = subjects.map((subject) => cpuTicks(subject.pid));
  const elapsed = (Date.now() - start) / 1000;
  return Promise.all(subjects.map(async (subject, i) => {
    const costs = await subject.page.evaluate(() => window.frameCosts);
    const share = (kind) => (100 * (after[i][kind] - before[i][kind])) / ticksPerSecond / elapsed;
    const mean = (values) => (values.length ? values.reduce((sum, value) => sum + value, 0) / values.length : NaN);
    // The mean as well: the browser's clock is coarse (0.1 ms), and a few dear frames hide under a median.
    return { renderer: share("renderer"), gpu: share("gpu"), framesPerSecond: costs.shown.length / elapsed,
             busy: median(costs.busy), shown: median(costs.shown), shownMean: mean(costs.shown) };
  }));
}

function report(what, figures) {
  const frames = figures.framesPerSecond > 0
    ? `${figures.framesPerSecond.toFixed(1)} frames a second, per frame ${figures.busy.toFixed(2)} ms on the ` +
      `main thread, of it ${figures.shown.toFixed(2)} ms showing the picture (${figures.shownMean.toFixed(2)} ms on average)`
    : "no picture shown";
  console.log(`${what}: renderer ${figures.renderer.toFixed(1)} %, GPU process ${figures.gpu.toFixed(1)} %, ${frames}`);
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

// Each browser in a window of its own beside the other's, so that neither
// hides the other; with its process, this program's child that was not before.
async function launch(left) {
  const before = new Set(children(process.pid, false));
  const browser = await chromium.launch({
    executablePath: process.env.ORVANE_CHROMIUM || "/usr/bin/chromium",
    headless: !headful,
    args: ["--no-sandbox", "--mute-audio",
           ...(headful ? ["--window-size=1280,800", `--window-position=${left},0`] : [])],
  });
  const started = children(process.pid, false).filter((pid) => !before.has(pid));
  if (started.length !== 1) throw new Error(`the browser's process is not known (${started.length} were started)`);
  return { browser, pid: started[0] };
}

async function opened({ browser, pid }, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, serviceWorkers: "block" });
  await context.route("**/plain-canvas.html", (route) => route.fulfill({ contentType: "text/html", body: plainPage }));
  const page = await context.newPage();
  await page.goto(url);
  return { page, pid };
}

// The time from each of the game's frames' start (its animation frame) to
// its wait for the next, and the time of each picture's showing.
function timeTheFrames() {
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
}

async function main() {
  const { server, url } = await serve();
  const browsers = [];
  try {
    // The plain page's browser first, on a blank page: the game's window,
    // opened after it, keeps the focus, which the game pauses without.
    browsers.push(await launch(1280));
    const plain = { name: "the plain page", ...(await opened(browsers[0], "about:blank")) };
    browsers.push(await launch(0));
    const game = { name: "the game", ...(await opened(browsers[1], "about:blank")) };
    // A page opened in the first seconds of a browser without a GPU can get a
    // canvas without acceleration for as long as it lives, a bitmap that the
    // renderer paints into the page's tiles at every frame: twice the cost,
    // for one run in three here. The plain page opens long after its
    // browser's start; the game's waits as well, so both are measured as a
    // browser that has settled shows them.
    await game.page.waitForTimeout(5000);
    await game.page.goto(url);
    await game.page.waitForFunction(() => typeof orvanePage !== "undefined" && orvanePage.state === "waiting", null,
                                    { timeout: 30000 });
    await game.page.evaluate(timeTheFrames);
    // Once song 1, which comes and is decoded while the title waits, is in:
    // what waiting costs from then on, as long as the visitor waits.
    await game.page.waitForFunction(() => [...orvanePage.audio.songs.values()].some((song) => song.buffer), null,
                                    { timeout: 30000 });
    report("waiting on the title card", (await measure([game]))[0]);
    await game.page.mouse.click(640, 400);
    // The title's slides take 10.6 s; play follows. The plain page starts meanwhile.
    await plain.page.goto(`${url}plain-canvas.html`);
    await game.page.waitForTimeout(12000);
    const rounds = [];
    for (let round = 0; round < 5; ++round) rounds.push(await measure([game, plain]));
    const medianOf = (subject) => Object.fromEntries(
      ["renderer", "gpu", "framesPerSecond", "busy", "shown", "shownMean"].map((key) => [key, median(rounds.map((r) => r[subject][key]))]));
    const inPlay = medianOf(0), plainFigures = medianOf(1);
    report(`in play (median of ${rounds.length} rounds of ${seconds} s)`, inPlay);
    report("beside it, the plain page that puts the whole picture every frame", plainFigures);
    const together = (figures) => figures.renderer + figures.gpu;
    const each = rounds.map((r) => `${together(r[0]).toFixed(1)}/${together(r[1]).toFixed(1)}`).join(", ");
    console.log(`in play, renderer and GPU process together: ${together(inPlay).toFixed(1)} % against the plain ` +
                `page's ${together(plainFigures).toFixed(1)} % (${(together(inPlay) / together(plainFigures)).toFixed(2)} x, ` +
                `goal at most 1 x; rounds, game/plain: ${each})`);
    await plain.page.goto("about:blank");
    await game.page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
    report("paused without the focus", (await measure([game]))[0]);
  } finally {
    for (const { browser } of browsers) await browser.close();
    server.kill();
  }
}

main().catch((error) => {
  console.error(`FAILED: ${error.message}`);
  process.exit(1);
});
