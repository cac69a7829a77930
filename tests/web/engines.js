// The three browser engines the page is played on, behind one interface, and
// what a test of them needs around them: a virtual X server of its own with a
// window manager, real X input from xdotool, and the page's server.
//
// An engine's browser, once started, offers:
//   goto(url), evaluate(fn, arg) (fn's own source runs in the page, with one
//   argument that is JSON), pickFile(selector, path) (a file chosen in a file
//   input as a player picks it), screenshot(path) and close(); a headless one
//   also click(x, y) at a point of the page, as the browser's own input.
// Chromium through playwright-core (CDP), Firefox ESR through puppeteer-core
// over WebDriver BiDi, WebKitGTK's MiniBrowser through WebKitWebDriver over
// plain WebDriver HTTP, which has no headless mode.
"use strict";

const { execFileSync, spawn } = require("child_process");
const fs = require("fs");
const net = require("net");
const os = require("os");
const path = require("path");

const root = path.resolve(__dirname, "..", "..");
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// The window the tests give every browser, on a screen a little larger.
const windowSize = { width: 1024, height: 768 };

// The first line a child prints that matches, within the time given.
function firstMatch(child, stream, pattern, ms, what) {
  return new Promise((resolve, reject) => {
    let seen = "";
    const timer = setTimeout(() => reject(new Error(`${what} did not start: ${JSON.stringify(seen)}`)), ms);
    child.on("exit", (code) => reject(new Error(`${what} ended (exit ${code}): ${JSON.stringify(seen)}`)));
    stream.on("data", (chunk) => {
      seen += chunk;
      const found = seen.match(pattern);
      if (found) {
        clearTimeout(timer);
        resolve(found);
      }
    });
  });
}

async function stopChild(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((resolve) => child.once("exit", resolve));
  child.kill();
  await ended;
}

// Xvfb on a display number it picks itself (-displayfd), and openbox on it, so
// that a window gets the focus as on a desktop.
async function startDisplay() {
  const server = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", `${windowSize.width}x${windowSize.height}x24`,
                                "-noreset", "-nolisten", "tcp"], { stdio: ["ignore", "ignore", "ignore", "pipe"] });
  const [, number] = await firstMatch(server, server.stdio[3], /^(\d+)\n/, 10000, "Xvfb");
  const display = `:${number}`;
  const manager = spawn("openbox", [], { stdio: "ignore", env: { ...process.env, DISPLAY: display } });
  // openbox owns the screen once it has set its supporting window.
  for (let tries = 0; tries < 100; ++tries) {
    try {
      const answer = execFileSync("xprop", ["-root", "-display", display, "_NET_SUPPORTING_WM_CHECK"],
                                  { encoding: "utf8", stdio: "pipe" });
      if (answer.includes("window id")) break;
    } catch {
      // Not answering yet.
    }
    await sleep(50);
  }
  return {
    display,
    async stop() {
      await stopChild(manager);
      await stopChild(server);
    },
  };
}

// scripts/serve-web on the page folder; a port of 0 picks a free one. The
// same port again serves the same origin, as a visitor's later visit.
async function startServer(folder, port = 0) {
  const server = spawn(path.join(root, "scripts", "serve-web"), ["--folder", folder, String(port)],
                       { stdio: ["ignore", "pipe", "ignore"] });
  const [, found] = await firstMatch(server, server.stdout, /http:\/\/127\.0\.0\.1:(\d+)\//, 10000, "serve-web");
  return { port: Number(found), url: `http://127.0.0.1:${found}/`, stop: () => stopChild(server) };
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Real input through the X server to the browser's window, as a player's.
function xInput(display) {
  const xdotool = (...words) => execFileSync("xdotool", words.map(String), {
    encoding: "utf8", env: { ...process.env, DISPLAY: display },
  }).trim();
  let window = null;
  return {
    // The browser's window, by the page's title, given the focus, and the
    // page in it too, as a page opened from the address bar has it: a click
    // beside the picture. Firefox gives a page that its driver opened no
    // focus, and refuses the lock to a press on a page without it.
    async attach() {
      window = xdotool("search", "--sync", "--onlyvisible", "--name", "Orvane").split("\n")[0];
      xdotool("windowactivate", "--sync", window);
      xdotool("mousemove", "--window", window, 8, windowSize.height / 2, "click", 1);
    },
    // A click in the middle of the window, over the picture.
    async click() {
      xdotool("mousemove", "--window", window, windowSize.width / 2, windowSize.height / 2, "click", 1);
    },
    async moveBy(dx) {
      xdotool("mousemove_relative", "--", dx, 0);
    },
    async key(name) {
      xdotool("key", "--clearmodifiers", name);
    },
  };
}

async function chromium({ headless, display, profile }) {
  const { chromium: driver } = require("playwright-core");
  // A profile of its own, as a player's: the browser installs no service
  // worker for an incognito one.
  const context = await driver.launchPersistentContext(profile, {
    executablePath: process.env.ORVANE_CHROMIUM || "/usr/bin/chromium",
    headless,
    viewport: headless ? { width: 800, height: 600 } : null,
    env: { ...process.env, DISPLAY: display },
    args: ["--no-sandbox", "--mute-audio", "--window-position=0,0", `--window-size=${windowSize.width},${windowSize.height}`],
  });
  const page = context.pages()[0] || await context.newPage();
  return {
    goto: (url) => page.goto(url),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    click: (x, y) => page.mouse.click(x, y),
    pickFile: (selector, file) => page.setInputFiles(selector, file),
    screenshot: (file) => page.screenshot({ path: file }),
    close: () => context.close(),
  };
}

async function firefox({ headless, display, profile }) {
  const puppeteer = require("puppeteer-core");
  const browser = await puppeteer.launch({
    browser: "firefox",
    protocol: "webDriverBiDi",
    executablePath: process.env.ORVANE_FIREFOX || "/usr/bin/firefox-esr",
    headless,
    userDataDir: profile,
    env: { ...process.env, DISPLAY: display },
    // The page's sound starts at the player's click, which the browser's
    // autoplay rules allow; the tests' clicks may come through the protocol.
    extraPrefsFirefox: { "media.autoplay.default": 0, "media.autoplay.blocking_policy": 0 },
    args: [`--width=${windowSize.width}`, `--height=${windowSize.height}`],
  });
  const page = (await browser.pages())[0] || await browser.newPage();
  if (headless) await page.setViewport({ width: 800, height: 600 });
  return {
    goto: (url) => page.goto(url),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    click: (x, y) => page.mouse.click(x, y),
    pickFile: async (selector, file) => (await page.$(selector)).uploadFile(file),
    screenshot: (file) => page.screenshot({ path: file }),
    close: () => browser.close(),
  };
}

async function webkit({ display }) {
  const port = await freePort();
  const driver = spawn(process.env.ORVANE_WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver", [`--port=${port}`], {
    // The MiniBrowser's sandbox needs namespaces a container may not give.
    env: { ...process.env, DISPLAY: display, WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: "1" },
    stdio: "ignore",
  });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, what, body) => {
    const answer = await fetch(`${base}${what}`, {
      method,
      headers: { "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await answer.json();
    if (!answer.ok) throw new Error(`WebDriver ${method} ${what}: ${value.error}: ${value.message}`);
    return value;
  };
  let id = null;
  try {
    for (let tries = 0; id === null; ++tries) {
      try {
        ({ sessionId: id } = await call("POST", "/session", {
          capabilities: {
            alwaysMatch: {
              "webkitgtk:browserOptions": {
                binary: process.env.ORVANE_MINIBROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
                args: ["--automation"],
              },
            },
          },
        }));
      } catch (error) {
        // The driver may not listen yet.
        if (tries >= 100 || !String(error.cause || error).includes("ECONNREFUSED")) throw error;
        await sleep(100);
      }
    }
    await call("POST", `/session/${id}/window/rect`, { x: 0, y: 0, ...windowSize });
  } catch (error) {
    await stopChild(driver);
    throw error;
  }
  const session = `/session/${id}`;
  return {
    goto: (url) => call("POST", `${session}/url`, { url }),
    // The answer of a promise too: the script's last argument is the callback.
    async evaluate(fn, arg) {
      const { value, error } = await call("POST", `${session}/execute/async`, {
        script: `const done = arguments[arguments.length - 1];
                 Promise.resolve().then(() => (${fn})(arguments[0]))
                   .then((value) => done({ value: value === undefined ? null : value }),
                         (error) => done({ error: String(error) }));`,
        args: [arg === undefined ? null : arg],
      });
      if (error) throw new Error(error);
      return value;
    },
    async pickFile(selector, file) {
      const element = await call("POST", `${session}/element`, { using: "css selector", value: selector });
      const [reference] = Object.values(element);
      await call("POST", `${session}/element/${reference}/value`, { text: file });
    },
    async screenshot(file) {
      fs.writeFileSync(file, Buffer.from(await call("GET", `${session}/screenshot`), "base64"));
    },
    async close() {
      try {
        await call("DELETE", session);
      } finally {
        await stopChild(driver);
      }
    },
  };
}

// Each engine: how it starts, whether it has a headless mode, and where its
// Web Audio runs. Headless Firefox's AudioContext stays "suspended" even on a
// trivial page, so its sound is checked in its window; and Firefox, unlike
// chromium and WebKitGTK, has no output of its own to fall back on where the
// machine has no sound server or sound card, so there its AudioContext stays
// "suspended" in a window too, and only the song's start on it is checked.
const firefoxHasOutput = process.env.ORVANE_FIREFOX_AUDIO === "1";
const engines = {
  chromium: {
    start: chromium, headless: true, headlessAudio: true, audioOutput: true,
    binary: process.env.ORVANE_CHROMIUM || "/usr/bin/chromium",
  },
  firefox: {
    start: firefox, headless: true, headlessAudio: false, audioOutput: firefoxHasOutput,
    noAudioOutput: "without a sound output Firefox's AudioContext stays suspended; ORVANE_FIREFOX_AUDIO=1 checks it runs",
    binary: process.env.ORVANE_FIREFOX || "/usr/bin/firefox-esr",
  },
  webkit: {
    start: webkit, headless: false, headlessAudio: false, audioOutput: true,
    binary: process.env.ORVANE_WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver",
  },
};

// A browser of the engine, in a fresh profile that goes with it.
async function startBrowser(name, options) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `orvane-${name}-`));
  try {
    const browser = await engines[name].start({ ...options, profile });
    return {
      ...browser,
      async close() {
        try {
          await browser.close();
        } finally {
          fs.rmSync(profile, { recursive: true, force: true });
        }
      },
    };
  } catch (error) {
    fs.rmSync(profile, { recursive: true, force: true });
    throw error;
  }
}

module.exports = { engines, startBrowser, startDisplay, startServer, xInput, sleep };
