// Recordings on the page, in the desktop's format and through the game's own
// session writer and reader (web_main.cpp): with "record" on, the game
// records itself and the final card offers the file; a recording picked or
// dropped on the page plays in a fresh page, which finds it in IndexedDB as it
// starts. `?trace` in the address has the game write its trace too, read back
// with orvanePage.recordings.trace(), for comparing with the native replay's.
import { settings } from "./controls.js";
import { megabytes } from "./loader.js";
import { page, runtime } from "./page.js";

const recordingPath = "/recording.orvrec";
const tracePath = "/trace.jsonl";
// The recording to play keeps its own name there, which the reader's reports name.
const playbackFolder = "/playback";
const database = "orvane";
const shelf = "pending";
const notice = document.getElementById("notice");
const download = document.getElementById("recording-download");
const picker = document.getElementById("recording-picker");
// The reader's own limit: hours of play. A larger file is no recording of this game.
const largestRecording = 512 * 1024 * 1024;
let playing = false;

function say(text) {
  notice.textContent = text;
  notice.hidden = false;
}

function openShelf() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(database, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(shelf);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// One transaction on the shelf; resolves with the request's result. A
// refused store (a value too large for the room the browser gives the page,
// say) aborts the transaction, whose error is set only by then.
async function onShelf(mode, work) {
  const db = await openShelf();
  try {
    return await new Promise((resolve, reject) => {
      const transaction = db.transaction(shelf, mode);
      const request = work(transaction.objectStore(shelf));
      transaction.oncomplete = () => resolve(request.result);
      transaction.onerror = (event) => reject(event.target.error || transaction.error);
      transaction.onabort = () => reject(transaction.error || new Error("the browser's storage gave up"));
    });
  } finally {
    db.close();
  }
}

// The most the page can keep for the fresh page that plays it: the reader's
// own limit, or less where the browser gives the page less room.
async function keepableBytes() {
  if (!navigator.storage || !navigator.storage.estimate) return largestRecording;
  try {
    const { quota, usage } = await navigator.storage.estimate();
    return Math.min(largestRecording, Math.max(0, quota - usage));
  } catch {
    return largestRecording;
  }
}

// "." and ".." name a folder, not a file the game could read.
const unnamable = (name) => name === "" || name === "." || name === "..";

// A recording to play is kept for the fresh page that plays it, then the page starts anew.
async function play(file) {
  if (!file) return;
  if (unnamable(file.name)) {
    say(`the recording "${file.name}" can't be played: "." and ".." are no file's name`);
    return;
  }
  const limit = await keepableBytes();
  if (file.size > limit) {
    say(`the recording ${file.name} can't be played: it is ${megabytes(file.size)} MB, and the page can keep at most ` +
        `${megabytes(limit)} MB`);
    return;
  }
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    await onShelf("readwrite", (store) => store.put({ name: file.name, bytes }, "playback"));
    location.reload();
  } catch (error) {
    say(`the recording ${file.name} can't be kept for playing: ${error.message || error}`);
  }
}

// Before the game starts: the recording waiting to be played, into the game's file system.
runtime.preRun = (runtime.preRun || []).concat(() => {
  runtime.addRunDependency("playback");
  onShelf("readwrite", (store) => {
    const request = store.get("playback");
    store.delete("playback");
    return request;
  }).then((pending) => {
    if (!pending) return;
    const name = pending.name.replace(/\//g, "_");
    if (unnamable(name)) {
      say(`the recording "${pending.name}" can't be played: "." and ".." are no file's name`);
      return;
    }
    runtime.FS.mkdir(playbackFolder);
    runtime.FS.writeFile(`${playbackFolder}/${name}`, pending.bytes);
    playing = true;
    say("playing a recording back \u2014 Escape ends it");
  }).catch((error) => say(`the recording kept for playing can't be read: ${error.message || error}`))
    .finally(() => runtime.removeRunDependency("playback"));
});

document.querySelector('[data-control="play-recording"]').addEventListener("click", () => picker.click());
picker.addEventListener("change", () => play(picker.files[0]));
document.addEventListener("dragover", (event) => event.preventDefault());
document.addEventListener("drop", (event) => {
  event.preventDefault();
  play(event.dataTransfer.files[0]);
});
// The link is no click on the final card, which would start a new game.
download.addEventListener("click", (event) => event.stopPropagation());
// A recording starts with the game: switched on before the first click, a
// fresh game records from its start; later, from the next game.
document.querySelector('[data-control="record"]').addEventListener("change", () => {
  if (page.state === "waiting" && !playing) location.reload();
});

page.recordings = {
  wantsRecording: () => settings.record,
  wantsTrace: () => new URLSearchParams(location.search).has("trace"),
  refuse(why) {
    say(`the recording can't be played: ${why}`);
  },
  sessionOver(recorded, problem) {
    if (problem) say(problem);
    if (!recorded) return;
    const bytes = runtime.FS.readFile(recordingPath);
    const stamp = new Date().toISOString().replace(/[:.]/g, "-").slice(0, 19);
    download.href = URL.createObjectURL(new Blob([bytes], { type: "text/plain" }));
    download.download = `orvane-${stamp}.orvrec`;
    download.hidden = false;
  },
  trace: () => runtime.FS.readFile(tracePath, { encoding: "utf8" }),
};
