// The page's loading in Debian's chromium, headless, driven by playwright-core:
//  - on a line throttled to 1.5 Mbit/s, the card counts the bytes, the first
//    title picture comes within 12 s and 2 MB, the first song is fetched
//    before the others and heard within 10 s of the click, and a song whose
//    key is pressed is fetched ahead of the others and starts when it comes;
//  - on this machine's own line the first title picture comes at once, and
//    nothing of the build outside the page's folder is served;
//  - each of the game's three files missing or damaged, and each of the
//    page's two scripts missing, shows a card naming it, and a click loads
//    the game after all;
//  - a missing song leaves the game playing, with a note naming the song;
//  - the manifest makes the page installable, and after one visit the page
//    plays offline, title and song, from its service worker.
//   node tests/web/loading-test.js URL BITMAPS_DIR SHOTS_DIR
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { chromium } = require("playwright-core");
const { check, pixelsUnlike, readShownBitmap } = require("./pictures");

const [url, bitmapsDir, shotsDir] = process.argv.slice(2);
const deadline = (ms) => ({ timeout: ms });
const gameFiles = ["orvane.js.gz", "orvane.wasm.gz", "orvane.data.gz"];
const firstSong = "songs/heynow.ogg";

// Pages that fail are the point of some cases: only errors a case does not
// expect count against it.
function watch(page, expected = () => false) {
  const errors = [];
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warning") console.log(`page ${message.type()}: ${message.text()}`);
    if (message.type() === "error" && !expected(message.text())) errors.push(message.text());
  });
  page.on("pageerror", (error) => {
    if (!expected(String(error))) errors.push(String(error));
  });
  return errors;
}

const waitForState = (page, state, ms) =>
  page.waitForFunction((wanted) => typeof orvanePage !== "undefined" && orvanePage.state === wanted, state,
                       { timeout: ms, polling: 50 });
const songPlaying = (page, ms) =>
  page.waitForFunction(() => orvanePage.audio.songSource !== null, null, { timeout: ms, polling: 50 });

async function throttledLine(browser) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 }, serviceWorkers: "block" });
  const page = await context.newPage();
  const errors = watch(page);
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  // 1.5 Mbit/s each way, with the round trip of a far server.
  await cdp.send("Network.emulateNetworkConditions",
                 { offline: false, latency: 40, downloadThroughput: 1.5e6 / 8, uploadThroughput: 1.5e6 / 8 });
  const bytes = new Map();
  const asked = [];
  cdp.on("Network.requestWillBeSent", (event) => asked.push({ file: new URL(event.request.url).pathname, at: Date.now() }));
  cdp.on("Network.dataReceived", (event) => bytes.set(event.requestId, (bytes.get(event.requestId) || 0) + event.dataLength));
  const received = () => [...bytes.values()].reduce((sum, value) => sum + value, 0);

  const start = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => /^loading \d+\.\d of \d+\.\d MB$/.test(document.getElementById("card").textContent),
                             null, deadline(5000));
  await page.waitForTimeout(2000);
  const early = await page.textContent("#card");
  await page.screenshot({ path: path.join(shotsDir, "loading-progress.png") });
  await page.waitForTimeout(2000);
  const later = await page.textContent("#card");
  const loadedMb = (text) => Number(text.split(" ")[1]);
  check(loadedMb(later) > loadedMb(early) && / of 1\.[0-9] MB$/.test(later),
        `the card counts the bytes as they come ("${early}", then "${later}")`);

  await waitForState(page, "waiting", 30000);
  const firstPictureMs = Date.now() - start;
  const bytesBeforePicture = received();
  console.log(`throttled: first title picture after ${firstPictureMs} ms and ${bytesBeforePicture} bytes`);
  check(bytesBeforePicture <= 2e6, `at most 2 MB come before the first title picture (${bytesBeforePicture} bytes)`);
  check(firstPictureMs <= 12000, `the first title picture comes within 12 s at 1.5 Mbit/s (${firstPictureMs} ms)`);

  const click = Date.now();
  await page.mouse.click(400, 300);
  await songPlaying(page, 30000);
  const songMs = Date.now() - click;
  console.log(`throttled: song 1 heard ${songMs} ms after the click`);
  check(songMs <= 10000, `song 1 is heard within 10 s of the click at 1.5 Mbit/s (${songMs} ms)`);
  const songs = asked.filter((request) => request.file.startsWith("/songs/"));
  check(songs.length > 0 && songs[0].file === `/${firstSong}` && songs.slice(1).every((song) => song.at >= click),
        `song 1 is fetched first and the others only once play has started (${songs.map((song) => song.file).join(", ")})`);

  // Key 4 while another song is on its way (pressed during the title, it
  // counts at the first frame of play): song 4 comes next, ahead of those
  // still waiting and before the one on its way, and starts when it has come.
  const song4 = await page.evaluate(() => [...orvanePage.audio.songs.values()][3].url);
  await page.keyboard.press("Digit4");
  await page.waitForFunction((url) => orvanePage.song === url, song4, { timeout: 30000, polling: 50 });
  const askedAt = Date.now();
  await page.waitForFunction(() => orvanePage.audio.songSource !== null &&
                                    orvanePage.audio.songSource.buffer === orvanePage.audio.songs.get(orvanePage.audio.currentSong).buffer,
                             null, { timeout: 30000, polling: 50 });
  const song4Ms = Date.now() - askedAt;
  // Before song 4, only song 1 and the song that was on its way.
  const order = asked.filter((request) => request.file.startsWith("/songs/")).map((request) => request.file);
  const before = order.slice(0, order.indexOf(`/${song4}`));
  console.log(`throttled: song 4 heard ${song4Ms} ms after the game asked for it`);
  check(order.includes(`/${song4}`) && before.length <= 2 && new Set(before).size === before.length && song4Ms <= 10000,
        `key 4 has song 4 fetched next (${order.join(", ")}) and heard ${song4Ms} ms after the game asked for it`);
  check(errors.length === 0, `no console errors on the throttled line${errors.length ? ": " + errors.join(" | ") : ""}`);
  await context.close();
}

async function ownLine(browser) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 }, serviceWorkers: "block" });
  const page = await context.newPage();
  const errors = watch(page);
  // The moment the card changes to "click to play", on the page's own clock,
  // whose zero is the start of the navigation.
  await page.addInitScript(() => {
    new MutationObserver((changes, observer) => {
      const card = document.getElementById("card");
      if (card && card.textContent === "click to play") {
        window.firstPictureMs = performance.now();
        observer.disconnect();
      }
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
  // The second load, as a returning player's, after the browser has compiled the page once.
  for (const visit of ["first", "second"]) {
    await page.goto(url);
    await waitForState(page, "waiting", 10000);
    const firstPictureMs = await page.evaluate(() => window.firstPictureMs);
    // The goal is 0.3 s; a shared machine's load moves the figure, and only
    // a far slower start fails here.
    console.log(`own line, ${visit} visit: first title picture after ${firstPictureMs.toFixed(0)} ms (goal: 300 ms)`);
    check(firstPictureMs <= 1500, `on this machine's own line the first title picture comes up soon (${firstPictureMs.toFixed(0)} ms)`);
  }
  const unlike = await page.evaluate(pixelsUnlike, readShownBitmap(bitmapsDir, "background.bmp"));
  check(unlike < 800 * 600 / 100, `the unpacked data gives the very first title slide (${unlike} pixels unlike it)`);
  check(errors.length === 0, `no console errors${errors.length ? ": " + errors.join(" | ") : ""}`);
  // The build's own files stay out of the page's folder, and no folder is listed.
  const outside = ["CMakeCache.txt", "liborvane_game.a", "orvane.data", "bitmaps/background.bmp", "songs/", "icons/"];
  const statuses = await page.evaluate((files) => Promise.all(files.map((file) => fetch(file).then((answer) => answer.status))),
                                       outside);
  check(statuses.every((status) => status === 404),
        `the server has only the page's folder (${outside.map((file, i) => `${file} ${statuses[i]}`).join(", ")})`);
  await context.close();
}

// Each file missing and damaged: the card names it and says what happened;
// with the file back, a click loads the game.
async function failures(browser) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 }, serviceWorkers: "block" });
  const page = await context.newPage();
  watch(page, () => true);
  const cases = [];
  for (const file of ["page.js", "loader.js"]) {
    cases.push({ file, what: "could not be loaded", answer: (route) => route.fulfill({ status: 404, body: "gone" }) });
  }
  for (const file of gameFiles) {
    cases.push({ file, what: "could not be loaded (HTTP 404)", answer: (route) => route.fulfill({ status: 404, body: "gone" }) });
    cases.push({
      file, what: "is damaged",
      // The first half of the file, a gzip stream cut short.
      answer: async (route) => {
        const whole = await (await route.fetch()).body();
        await route.fulfill({ status: 200, body: whole.subarray(0, whole.length >> 1) });
      },
    });
  }
  for (const { file, what, answer } of cases) {
    const target = `**/${file}`;
    await page.route(target, answer);
    await page.goto(url);
    const wanted = `${file} ${what}, click to try again`;
    await page.waitForFunction((text) => document.getElementById("card").textContent === text, wanted, deadline(10000))
      .catch(async () => { throw new Error(`the card says "${await page.textContent("#card")}", not "${wanted}"`); });
    if (file === gameFiles[2] && what === "is damaged") await page.screenshot({ path: path.join(shotsDir, "loading-failed.png") });
    await page.unroute(target);
    await page.mouse.click(400, 300);
    await waitForState(page, "waiting", 10000);
    check(true, `${file} ${what}: the card names it, and a click with the file back loads the game`);
  }
  await context.close();
}

async function missingSong(browser) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 }, serviceWorkers: "block" });
  const page = await context.newPage();
  watch(page, (text) => text.includes("404") || text.includes(firstSong));
  await page.route(`**/${firstSong}`, (route) => route.fulfill({ status: 404, body: "gone" }));
  await page.goto(url);
  await waitForState(page, "waiting", 10000);
  await page.mouse.click(400, 300);
  await page.waitForFunction(() => orvanePage.frames > 30, null, deadline(20000));
  const note = await page.textContent("#note");
  check(note === `the song ${firstSong} could not be loaded (HTTP 404)` && await page.isVisible("#note"),
        `without song 1 the game plays, silent, and a note says so ("${note}")`);
  await page.keyboard.press("Digit2");
  await songPlaying(page, 10000);
  check(true, "key 2 plays song 2 all the same");
  await page.screenshot({ path: path.join(shotsDir, "song-missing.png") });
  await context.close();
}

// A browser profile of its own, as a player's: the browser installs no page
// from an incognito one.
async function offline(launchOptions) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "orvane-profile-"));
  const context = await chromium.launchPersistentContext(profile, { ...launchOptions, viewport: { width: 800, height: 600 } });
  try {
    await playOffline(context);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function playOffline(context) {
  const page = context.pages()[0] || await context.newPage();
  const errors = watch(page);
  await page.goto(url);
  await waitForState(page, "waiting", 10000);
  const cdp = await context.newCDPSession(page);
  const installability = await cdp.send("Page.getInstallabilityErrors");
  const problems = installability.installabilityErrors.map((error) => error.errorId);
  check(problems.length === 0, `the browser finds the page installable${problems.length ? ": " + problems.join(", ") : ""}`);
  await page.mouse.click(400, 300);
  await page.waitForFunction(() => orvaneLoader.offline.ready, null, deadline(30000));
  check(true, "once every song has come the service worker keeps the page");

  await context.setOffline(true);
  await page.reload();
  await waitForState(page, "waiting", 10000);
  const unlike = await page.evaluate(pixelsUnlike, readShownBitmap(bitmapsDir, "background.bmp"));
  check(unlike < 800 * 600 / 100 && await page.evaluate(() => navigator.serviceWorker.controller !== null),
        `offline, the reloaded page shows the first title slide from its service worker (${unlike} pixels unlike it)`);
  await page.mouse.click(400, 300);
  await songPlaying(page, 10000);
  await page.waitForFunction(() => orvanePage.frames > 30, null, deadline(20000));
  await page.screenshot({ path: path.join(shotsDir, "offline-playing.png") });
  check(true, "offline, the game plays with its song");
  check(errors.length === 0, `no console errors offline${errors.length ? ": " + errors.join(" | ") : ""}`);
}

async function main() {
  fs.mkdirSync(shotsDir, { recursive: true });
  const launchOptions = {
    executablePath: process.env.ORVANE_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--mute-audio"],
  };
  await offline(launchOptions);
  const browser = await chromium.launch(launchOptions);
  try {
    await ownLine(browser);
    await failures(browser);
    await missingSong(browser);
    await throttledLine(browser);
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(`FAILED: ${error.message}`);
  process.exit(1);
});
