// Recordings on the page, in the desktop's format and through the game's own
// session writer and reader (web_main.cpp): with "record" on, the game
// records itself and the final card offers the file; a recording picked or
// dropped on the page plays in a fresh page, which finds it in IndexedDB as it
// starts. `?trace` in the address has the game write its trace too, read back
// with trace(), for comparing with the native replay's.
"use strict";

const orvaneRecordings = (() => {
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

  // One transaction on the shelf; resolves with the request's result.
  async function onShelf(mode, work) {
    const db = await openShelf();
    try {
      return await new Promise((resolve, reject) => {
        const transaction = db.transaction(shelf, mode);
        const request = work(transaction.objectStore(shelf));
        transaction.oncomplete = () => resolve(request.result);
        transaction.onerror = () => reject(transaction.error);
      });
    } finally {
      db.close();
    }
  }

  // A recording to play is kept for the fresh page that plays it, then the page starts anew.
  async function play(file) {
    if (!file) return;
    if (file.size > largestRecording) {
      say(`the recording ${file.name} can't be played: it is larger than any recording of this game`);
      return;
    }
    try {
      const bytes = new Uint8Array(await file.arrayBuffer());
      await onShelf("readwrite", (store) => store.put({ name: file.name, bytes }, "playback"));
      location.reload();
    } catch (error) {
      say(`the recording ${file.name} can't be opened: ${error.message || error}`);
    }
  }

  // Before the game starts: the recording waiting to be played, into the game's file system.
  Module.preRun = (Module.preRun || []).concat(() => {
    Module.addRunDependency("playback");
    onShelf("readwrite", (store) => {
      const request = store.get("playback");
      store.delete("playback");
      return request;
    }).then((pending) => {
      if (!pending) return;
      Module.FS.mkdir(playbackFolder);
      Module.FS.writeFile(`${playbackFolder}/${pending.name.replace(/\//g, "_") || "recording"}`, pending.bytes);
      playing = true;
      say("playing a recording back \u2014 Escape ends it");
    }).catch((error) => console.warn(`orvane: no recording can be kept for playing: ${error}`))
      .finally(() => Module.removeRunDependency("playback"));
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
    if (orvanePage.state === "waiting" && !playing) location.reload();
  });

  return {
    wantsRecording: () => orvaneControls.settings.record,
    wantsTrace: () => new URLSearchParams(location.search).has("trace"),
    refuse(why) {
      say(`the recording can't be played: ${why}`);
    },
    sessionOver(recorded, problem) {
      if (problem) say(problem);
      if (!recorded) return;
      const bytes = Module.FS.readFile(recordingPath);
      const stamp = new Date().toISOString().replace(/[:.]/g, "-").slice(0, 19);
      download.href = URL.createObjectURL(new Blob([bytes], { type: "text/plain" }));
      download.download = `orvane-${stamp}.orvrec`;
      download.hidden = false;
    },
    trace: () => Module.FS.readFile(tracePath, { encoding: "utf8" }),
  };
})();
