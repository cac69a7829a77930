// The page's loading: the game's three files, compressed, with their progress
// on the card; then the songs, one at a time so that each gets the whole line,
// song 1 first and the others once play has started; and the service worker
// that keeps every file for playing offline. A file that fails names itself
// on the card, and a click fetches what is still missing.
const card = document.getElementById("card");
// The runtime, its code and its data, each a gzip stream: any static server
// sends them small, and the browser unpacks them before the game reads a byte.
const gameFiles = { script: "orvane.js.gz", code: "orvane.wasm.gz", data: "orvane.data.gz" };
const progress = new Map();
const arrived = new Map();
// The files that failed: fetched again past the browser's cache, which may
// have kept the damaged bytes as they came.
const refetch = new Set();
let failed = false;

// What the card says about one file: its name and what happened to it.
class LoadError extends Error {
  constructor(file, what) {
    super(`${file} ${what}`);
    this.file = file;
  }
}

export function megabytes(bytes) {
  return (bytes / 1e6).toFixed(1);
}

function showProgress() {
  if (failed) return;
  let loaded = 0, total = 0, unsized = false;
  for (const file of progress.values()) {
    // A file sent without its length counts only what has come.
    unsized = unsized || file.total === 0;
    loaded += file.total ? Math.min(file.loaded, file.total) : file.loaded;
    total += file.total;
  }
  card.textContent = unsized ? `loading ${megabytes(loaded)} MB`
                             : total > 0 ? `loading ${megabytes(loaded)} of ${megabytes(total)} MB` : "loading";
}

// One file's bytes, counted on the card as they come and unpacked as they
// come, so that the unpacking is done when the last byte is. A server
// that sends the file with a gzip encoding of its own has the browser
// unpack it already: only a body that is still a gzip stream is unpacked.
async function fetchFile(file) {
  let response;
  try {
    response = await fetch(file, refetch.has(file) ? { cache: "reload" } : {});
  } catch {
    throw new LoadError(file, "could not be fetched (no connection)");
  }
  if (!response.ok) throw new LoadError(file, `could not be loaded (HTTP ${response.status})`);
  const entry = { loaded: 0, total: Number(response.headers.get("content-length")) || 0 };
  progress.set(file, entry);
  showProgress();
  const reader = response.body.getReader();
  let first;
  try {
    first = await reader.read();
  } catch {
    throw new LoadError(file, "was cut off");
  }
  const head = first.done ? new Uint8Array(0) : first.value;
  const gzip = head.length >= 2 && head[0] === 0x1f && head[1] === 0x8b;
  if (gzip && typeof DecompressionStream === "undefined") {
    throw new LoadError(file, "can't be unpacked by this browser, which has no DecompressionStream");
  }
  const counted = (chunk) => {
    entry.loaded += chunk.length;
    showProgress();
    return chunk;
  };
  const body = new ReadableStream({
    start(controller) {
      if (head.length) controller.enqueue(counted(head));
      if (first.done) controller.close();
    },
    async pull(controller) {
      try {
        const { done, value } = await reader.read();
        if (done) controller.close();
        else controller.enqueue(counted(value));
      } catch {
        controller.error(new LoadError(file, "was cut off"));
      }
    },
  });
  try {
    const bytes = await new Response(gzip ? body.pipeThrough(new DecompressionStream("gzip")) : body).arrayBuffer();
    entry.total = entry.loaded;
    return new Uint8Array(bytes);
  } catch (error) {
    throw error instanceof LoadError ? error : new LoadError(file, "is damaged");
  }
}

// Each file once: a retry after a failure fetches only those that failed,
// and a file that came whole but was found damaged afterwards too.
function forget(file) {
  arrived.delete(file);
  refetch.add(file);
}

function fetchGameFile(file) {
  if (!arrived.has(file)) {
    arrived.set(file, fetchFile(file));
    arrived.get(file).catch(() => forget(file));
  }
  return arrived.get(file);
}

function fail(runtime, error) {
  failed = true;
  const text = error instanceof LoadError ? error.message : `the page could not start: ${error}`;
  console.error(`orvane: ${text}`);
  card.textContent = `${text}, click to try again`;
  card.hidden = false;
  if (error instanceof LoadError) forget(error.file);
  // Before the runtime has started, a retry fetches only what is missing;
  // after, only a fresh page starts the runtime afresh, once the failed
  // file is in the browser's cache again as it is now.
  document.addEventListener("click", async () => {
    if (runtimeStarted) {
      if (error instanceof LoadError) await fetch(error.file, { cache: "reload" }).catch(() => {});
      location.reload();
      return;
    }
    failed = false;
    showProgress();
    loadGame(runtime);
  }, { once: true });
}

let runtimeStarted = false;

// The runtime is an ES module whose one export starts the game with the
// page's settings for it.
async function startRuntime(runtime, text) {
  const url = URL.createObjectURL(new Blob([text], { type: "text/javascript" }));
  let start;
  try {
    ({ default: start } = await import(url));
  } catch {
    throw new LoadError(gameFiles.script, "is damaged");
  } finally {
    URL.revokeObjectURL(url);
  }
  if (typeof start !== "function") throw new LoadError(gameFiles.script, "is damaged");
  runtimeStarted = true;
  await start(runtime);
}

// The code is compiled as soon as it has come, while the data may still
// be coming or unpacking.
function compileCode() {
  return fetchGameFile(gameFiles.code).then((bytes) => WebAssembly.compile(bytes).catch(() => {
    throw new LoadError(gameFiles.code, "is damaged");
  }));
}

// Fetches what is missing and starts the game with RUNTIME, the runtime's
// settings (page.js).
export async function loadGame(runtime) {
  try {
    const [script, code, data] = await Promise.all(
      [fetchGameFile(gameFiles.script), compileCode(), fetchGameFile(gameFiles.data)]);
    // The runtime takes its compiled code and its file system's package
    // from here instead of fetching them itself.
    runtime.instantiateWasm = (imports, receiveInstance) => {
      WebAssembly.instantiate(code, imports).then((instance) => receiveInstance(instance, code),
        (error) => fail(runtime, new LoadError(gameFiles.code, `can't be started (${error.message})`)));
      return {};
    };
    runtime.getPreloadedPackage = (name, size) => {
      if (data.length !== size) throw new LoadError(gameFiles.data, `is damaged (${data.length} bytes, not ${size})`);
      return data.buffer;
    };
    await startRuntime(runtime, new TextDecoder().decode(script));
  } catch (error) {
    fail(runtime, error);
  }
}

// The songs, each fetched whole before the next begins. Song 1 is wanted
// with the title; the rest wait until play has started. A song asked for
// goes ahead of the others still waiting, and one that only came in turn
// gives way to it, to be fetched again after it.
const songs = { waiting: [], current: null, playing: false, asked: 0 };
const wantedNow = (song) => song.first || song.wanted;

function nextSong() {
  if (songs.current) return;
  const index = songs.waiting.findIndex((song) => wantedNow(song) || songs.playing);
  if (index < 0) {
    if (songs.playing) keepForOffline();
    return;
  }
  const [song] = songs.waiting.splice(index, 1);
  const stop = new AbortController();
  songs.current = { song, stop };
  fetch(song.url, { signal: stop.signal })
    .then((response) => {
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      return response.arrayBuffer();
    })
    .then(song.resolve, (error) => {
      if (stop.signal.aborted) return;
      noteMissingSong(song.url, error.message);
      song.reject(error);
    })
    .finally(() => {
      songs.current = null;
      nextSong();
    });
}

// The game plays on without the song; the note says which one is missing and why.
export function noteMissingSong(url, why) {
  const text = `the song ${url} could not be loaded (${why})`;
  console.error(`orvane: ${text}`);
  const note = document.getElementById("note");
  note.textContent = note.hidden ? text : `${note.textContent}; ${text}`;
  note.hidden = false;
}

export function fetchSong(url) {
  return new Promise((resolve, reject) => {
    const first = songs.asked++ === 0;
    songs.waiting.push({ url, first, wanted: false, resolve, reject });
    nextSong();
  });
}

export function wantSong(url) {
  const song = songs.waiting.find((waiting) => waiting.url === url);
  if (!song) return;
  song.wanted = true;
  songs.waiting.splice(songs.waiting.indexOf(song), 1);
  songs.waiting.unshift(song);
  const current = songs.current;
  if (current && !wantedNow(current.song)) {
    songs.waiting.splice(1, 0, current.song);
    current.stop.abort();
  }
  nextSong();
}

export function playStarted() {
  songs.playing = true;
  nextSong();
}

// Once every file of the page has come, the service worker keeps them all
// (its install fetches the list it was built with, from the browser's
// cache where it can), so that the next visit plays without a connection.
// Only then: its fetching would share the line with the game's.
export const offline = { asked: false, ready: false };
async function keepForOffline() {
  if (!("serviceWorker" in navigator) || offline.asked) return;
  offline.asked = true;
  try {
    await navigator.serviceWorker.register("service-worker.js");
    await navigator.serviceWorker.ready;
    offline.ready = true;
  } catch (error) {
    console.warn(`orvane: the page can't be kept for playing offline: ${error}`);
  }
}

