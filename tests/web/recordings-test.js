// Recordings between the page and the desktop, in headless chromium: a game
// recorded in the page (its "record" control on), downloaded from the final
// card and replayed by the native orvane-replay --recording gives the very
// trace the page wrote while it was played, frameHash included; a recording
// the native tool made from a script, picked in the page, plays there to the
// native trace; a damaged file is refused with the reader's reason, and a
// file the page can't keep (its name, its size, the browser's storage) with its own.
//   ORVANE_REPLAY=NATIVE_REPLAY node tests/web/recordings-test.js URL BITMAPS_DIR SHOTS_DIR
"use strict";

const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { check, escapeToEnd, firstDifference, runCases, shownPicture, watchedPage } = require("./page-lib");

const [url, , shotsDir] = process.argv.slice(2);
const replay = process.env.ORVANE_REPLAY;
// The native tool runs where its generated bitmaps and sounds lie.
const nativeBuild = path.resolve(path.dirname(replay), "..", "..");
const root = path.resolve(__dirname, "..", "..");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "orvane-recordings-"));
const deadline = (ms) => ({ timeout: ms });
const traceUrl = `${url}?trace`;

const nativeReplay = (...words) => execFileSync(replay, words, { cwd: nativeBuild, stdio: "inherit" });

async function waitingPage(page) {
  await page.waitForFunction(() => typeof orvanePage !== "undefined" && orvanePage.state === "waiting", null,
                             deadline(20000));
}

async function recordedInThePage(browser) {
  const page = await watchedPage(browser, { viewport: { width: 800, height: 600 }, acceptDownloads: true });
  await page.goto(traceUrl);
  await waitingPage(page);
  // Switched on before the first click: a fresh page records from the start.
  await page.click('[data-control="settings"]');
  await Promise.all([page.waitForNavigation(), page.check('[data-control="record"]')]);
  await waitingPage(page);
  await page.mouse.click(400, 300);
  await page.waitForFunction(() => orvanePage.frames > 140, null, deadline(40000));
  for (let step = 1; step <= 8; ++step) {
    await page.mouse.move(400 - step * 20, 300);
    await page.waitForTimeout(40);
  }
  await page.mouse.down();
  await page.waitForTimeout(300);
  await page.mouse.up();
  await page.keyboard.press("Digit2");
  await page.mouse.down({ button: "right" });
  await page.waitForTimeout(200);
  await page.mouse.up({ button: "right" });
  await escapeToEnd(page);
  await page.screenshot({ path: path.join(shotsDir, "recording-offered.png") });
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#recording-download")]);
  check(download.suggestedFilename().endsWith(".orvrec"), `the final card offers ${download.suggestedFilename()}`);
  const recording = path.join(work, "page.orvrec");
  await download.saveAs(recording);
  check(await page.evaluate(() => orvanePage.state) === "over", "the download leaves the final card as it is");
  const pageTrace = await page.evaluate(() => orvanePage.recordings.trace());
  const frames = pageTrace.split("\n").length - 2;
  nativeReplay("--recording", recording, "--trace", path.join(work, "page-replayed.jsonl"));
  const replayed = fs.readFileSync(path.join(work, "page-replayed.jsonl"), "utf8");
  const difference = firstDifference(pageTrace, replayed);
  check(frames > 100 && difference === null,
        `the page's recording replayed natively gives the page's own trace, ${frames} frames` +
        (difference ? `; they differ at ${difference}` : ""));
  check(page.errors.length === 0, `no console errors${page.errors.length ? ": " + page.errors.join(" | ") : ""}`);
  await page.close();
}

async function playedInThePage(browser) {
  const recording = path.join(work, "native.orvrec");
  const nativeTrace = path.join(work, "native.jsonl");
  nativeReplay("--script", path.join(root, "programs/replay/examples/super-bomb.txt"), "--clock", "123456",
               "--record", recording, "--trace", nativeTrace);
  const damaged = path.join(work, "damaged.orvrec");
  fs.writeFileSync(damaged, "orvane-recording 1\ngame 1.0\nclock many\n");

  const page = await watchedPage(browser, { viewport: { width: 800, height: 600 } });
  await page.goto(traceUrl);
  await waitingPage(page);
  await Promise.all([page.waitForNavigation(), page.setInputFiles("#recording-picker", damaged)]);
  await waitingPage(page);
  const refusal = await page.textContent("#notice");
  check(refusal.startsWith("the recording can't be played: damaged.orvrec:3: "),
        `a damaged recording is refused with the reader's reason, named as it was picked ("${refusal}")`);

  await Promise.all([page.waitForNavigation(), page.setInputFiles("#recording-picker", recording)]);
  await waitingPage(page);
  check((await page.textContent("#notice")).startsWith("playing a recording back"), "a picked recording plays back");
  await page.mouse.click(400, 300);
  // The canvas is given only the parts of each picture that changed: looked
  // at again and again in play, it shows the very picture the game drew.
  const looks = [];
  const playEnds = Date.now() + 90000;
  while (await page.evaluate(() => orvanePage.state) !== "over" && Date.now() < playEnds) {
    looks.push(await page.evaluate(shownPicture));
    // Out of step with the 60 Hz frames, so that the looks fall at every point of one.
    await page.waitForTimeout(97);
  }
  await page.waitForFunction(() => orvanePage.state === "over", null, deadline(5000));
  const pageTrace = await page.evaluate(() => orvanePage.recordings.trace());
  const difference = firstDifference(pageTrace, fs.readFileSync(nativeTrace, "utf8"));
  check(difference === null, `the native recording plays in the page to the native trace` +
        (difference ? `; they differ at ${difference}` : ""));
  const hashes = pageTrace.split("\n").filter((line) => line.startsWith('{"frame"')).map((line) => JSON.parse(line).frameHash);
  const inPlay = looks.filter((look) => look.frames > 0);
  const unlike = inPlay.filter((look) => look.hash !== hashes[look.frames - 1] && look.hash !== hashes[look.frames]);
  check(inPlay.length >= 20 && unlike.length === 0,
        `at each of ${inPlay.length} looks in play the canvas shows the picture the game drew` +
        (unlike.length ? `; not at frames ${unlike.map((look) => look.frames).join(", ")}` : ""));
  check(page.errors.length === 0, `no console errors${page.errors.length ? ": " + page.errors.join(" | ") : ""}`);
  await page.close();
}

// Recordings the page can't keep for the fresh page that plays it, each
// refused on the page with its reason, and the page left as it was: a name
// that is no file's, one larger than the room the browser gives the page
// (made small here), and a store the browser gives up on.
async function refusedPicks(browser) {
  const picks = [
    { name: "..", size: 100, notice: /^the recording "\.\." can't be played: "\." and "\.\." are no file's name$/ },
    {
      name: "large.orvrec", size: 2e6,
      notice: /^the recording large\.orvrec can't be played: it is 2\.0 MB, and the page can keep at most 1\.0 MB$/,
    },
    {
      name: "refused.orvrec", size: 100, storeGivesUp: true,
      notice: /^the recording refused\.orvrec can't be kept for playing: .+$/,
    },
  ];
  for (const { name, size, storeGivesUp, notice } of picks) {
    const page = await watchedPage(browser, { viewport: { width: 800, height: 600 } });
    await page.addInitScript((givesUp) => {
      navigator.storage.estimate = async () => ({ quota: 1e6, usage: 0 });
      if (!givesUp) return;
      // As a browser does with a value too large: the transaction aborts,
      // and its error is set only then.
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...values) {
        const request = put.apply(this, values);
        this.transaction.abort();
        return request;
      };
    }, Boolean(storeGivesUp));
    await page.goto(url);
    await waitingPage(page);
    await page.setInputFiles("#recording-picker", { name, mimeType: "text/plain", buffer: Buffer.alloc(size, 0x20) });
    await page.waitForFunction(() => !document.getElementById("notice").hidden, null, deadline(5000));
    const said = await page.textContent("#notice");
    check(notice.test(said) && (await page.evaluate(() => orvanePage.state)) === "waiting",
          `a recording picked as ${name} is refused on the page ("${said}")`);
    await page.close();
  }
}

process.on("exit", () => fs.rmSync(work, { recursive: true, force: true }));
runCases(shotsDir, {}, [refusedPicks, recordedInThePage, playedInThePage]);
