// The page's loading in Debian's chromium, headless, driven by playwright-core:
//  - on a line throttled to 1.5 Mbit/s, the card counts the bytes, the first
//    title picture comes within 12 s and 2 MB, the first song is fetched
//    before the others and heard within 10 s of the click, and a song whose
//    key is pressed is fetched ahead of the others and starts when it comes;
//  - on this machine's own line the first title picture comes at once, and
//    nothing of the build outside the page's folder is served;
//  - each of the page's scripts missing or not JavaScript, and each of the
//    game's three files missing or damaged, shows a card naming it, and a
//    click fetches it again and loads the game after all;
//  - a song missing or damaged leaves the game playing, with a note naming it;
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

// What a damaged file is made of: the file as served, or garbage.
const damages = {
  missing: { status: 404, bytes: () => Buffer.from("gone") },
  // The first half of the file, a gzip stream cut short.
  "cut in half": { status: 200, bytes: (whole) => whole.subarray(0, whole.length >> 1) },
  // Bytes that are no gzip stream at all.
  "random bytes": { status: 200, bytes: (whole) => Buffer.from(whole.map((byte, i) => (i * 7919 + 13) & 0xff)) },
  // A whole stream with bytes flipped inside, which its checksum gives away.
  "flipped bytes": {
    status: 200,
    bytes: (whole) => Buffer.from(whole.map((byte, i) => (i % 997 === 500 ? byte ^ 0xff : byte))),
  },
  "a syntax error": { status: 200, bytes: () => Buffer.from("export const broken = (;\n") },
};

// The file as the server sends it, its type kept (a script must come as
// JavaScript), and its bytes damaged.
async function damaged(route, damage) {
  const served = await route.fetch();
  await route.fulfill({
    status: damages[damage].status,
    contentType: served.headers()["content-type"],
    body: damages[damage].bytes(await served.body()),
  });
}

// Each of the page's files, missing or damaged, as the card names it: the
// page's own scripts, then the game's three files.
const scriptFailure = (file) => new RegExp(`^${file.replace(".", "\\.")} could not be loaded \\(.+\\), click to try again$`);
const failureCases = [
  ...["loader.js", "page.js", "controls.js", "touch.js", "recordings.js"].flatMap((file) => [
    { file, damage: "missing", card: scriptFailure(file) },
    { file, damage: "a syntax error", card: scriptFailure(file) },
  ]),
  ...gameFiles.flatMap((file) => [
    { file, damage: "missing", card: `${file} could not be loaded (HTTP 404), click to try again` },
    ...["cut in half", "random bytes", "flipped bytes"].map((damage) => ({
      file, damage,
      // The data's size is checked against the runtime's list of it, where
      // bytes that are no gzip stream come as they are.
      card: file === gameFiles[2] && damage === "random bytes" ? /^orvane\.data\.gz is damaged \(\d+ bytes, not \d+\), click to try again$/
                                                               : `${file} is damaged, click to try again`,
    })),
  ]),
];

// Each file missing and damaged: the card names it and says what happened;
// with the file whole again, a click loads the game: the file fetched again,
// not the damaged bytes kept.
async function failures(browser) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 }, serviceWorkers: "block" });
  const page = await context.newPage();
  watch(page, () => true);
  for (const { file, damage, card } of failureCases) {
    const target = `**/${file}`;
    await page.route(target, (route) => damaged(route, damage));
    await page.goto(url);
    const shown = () => page.textContent("#card");
    await page.waitForFunction((wanted) => {
      const text = document.getElementById("card").textContent;
      return wanted.source ? new RegExp(wanted.source).test(text) : text === wanted;
    }, card instanceof RegExp ? { source: card.source } : card, deadline(10000))
      .catch(async () => { throw new Error(`${file}, ${damage}: the card says "${await shown()}", not ${card}`); });
    const said = await shown();
    if (file === gameFiles[2] && damage === "cut in half") await page.screenshot({ path: path.join(shotsDir, "loading-failed.png") });
    await page.unroute(target);
    let fetchedAgain = false;
    const seeFetch = (request) => { fetchedAgain = fetchedAgain || request.url().endsWith(`/${file}`); };
    page.on("request", seeFetch);
    await page.mouse.click(400, 300);
    await waitForState(page, "waiting", 10000);
    page.off("request", seeFetch);
    check(fetchedAgain, `${file}, ${damage}: "${said}", and a click fetches it again and loads the game`);
  }
  await context.close();
}

// Song 1 missing, or come whole but no song: the game plays on without it,
// and the note names it either way.
async function missingSong(browser) {
  const songCases = [
    { damage: "missing", why: "HTTP 404" },
    { damage: "random bytes", why: "it can't be decoded" },
  ];
  for (const { damage, why } of songCases) {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 }, serviceWorkers: "block" });
    const page = await context.newPage();
    watch(page, (text) => text.includes(firstSong));
    await page.route(`**/${firstSong}`, (route) => damaged(route, damage));
    await page.goto(url);
    await waitForState(page, "waiting", 10000);
    await page.mouse.click(400, 300);
    await page.waitForFunction(() => orvanePage.frames > 30, null, deadline(20000));
    await page.waitForFunction(() => !document.getElementById("note").hidden, null, deadline(10000)).catch(() => {});
    const note = await page.textContent("#note");
    check(note === `the song ${firstSong} could not be loaded (${why})` && await page.isVisible("#note"),
          `song 1 ${damage}: the game plays, silent, and a note says so ("${note}")`);
    await page.keyboard.press("Digit2");
    await songPlaying(page, 10000);
    check(true, "key 2 plays song 2 all the same");
    if (damage === "missing") await page.screenshot({ path: path.join(shotsDir, "song-missing.png") });
    await context.close();
  }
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
  await page.waitForFunction(() => orvanePage.offline.ready, null, deadline(30000));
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
