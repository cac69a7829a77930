// The page around the game: the canvas, the cards over it, the animation
// frames and the sound. The web host calls into orvanePage, the page's one
// global, which the tests read too: its frame counter, the playing song, the
// page's state, and what the page's other scripts add to it (its recordings,
// its controls' settings, its offline state).
import { fetchSong, noteMissingSong, offline, playStarted, wantSong } from "./loader.js";

export const page = (() => {
  const canvas = document.getElementById("canvas");
  const context = canvas.getContext("2d");
  const card = document.getElementById("card");
  // The desktop's cadence: a screen faster than 60 Hz shows each frame once
  // at 60 a second, a slower one at its own rate.
  const cadenceMs = 1000 / 60;
  let nextDueMs = 0;
  let image = null;
  // Whether the canvas holds nothing of the picture shown before: sized anew,
  // or its context lost and given back empty by the browser.
  let canvasCleared = true;
  canvas.addEventListener("contextrestored", () => { canvasCleared = true; });
  // Settles the game's wait in a pause; the host calls resume as the pause ends.
  let endPause = null;

  // A touch screen's player taps.
  function tapOrClick() {
    return matchMedia("(pointer: coarse)").matches ? "tap" : "click";
  }

  function showCard(text) {
    card.textContent = text;
    card.hidden = false;
  }

  const audio = {
    context: null,
    music: null,
    // The player's own levels, 0 to 1, over the game's: the music's and the effects'.
    levels: { music: 1, effects: 1 },
    musicLevel: null,
    effectsLevel: null,
    samples: new Map(),
    songs: new Map(),
    currentSong: 0,
    songSource: null,

    open() {
      const AudioContextType = window.AudioContext || window.webkitAudioContext;
      if (!AudioContextType) return false;
      this.context = new AudioContextType();
      this.musicLevel = this.context.createGain();
      this.musicLevel.connect(this.context.destination);
      this.effectsLevel = this.context.createGain();
      this.effectsLevel.connect(this.context.destination);
      this.setLevels(this.levels);
      this.music = this.context.createGain();
      this.music.connect(this.musicLevel);
      // Silent until the click, and a running context costs its mixing
      // thread's wake-ups even then.
      this.hold(true);
      return true;
    },
    setLevels(levels) {
      this.levels = levels;
      if (this.musicLevel) this.musicLevel.gain.value = levels.music;
      if (this.effectsLevel) this.effectsLevel.gain.value = levels.effects;
    },
    // Suspends or resumes the mixing. A context closed meanwhile, as the game
    // ends, refuses a pending change, which is no error.
    hold(held) {
      if (this.context) (held ? this.context.suspend() : this.context.resume()).catch(() => {});
    },
    close() {
      this.stopSongs();
      if (this.context) this.context.close();
      this.context = null;
    },
    loadSample(id, bytes) {
      this.context.decodeAudioData(bytes).then(
        (buffer) => this.samples.set(id, buffer),
        (error) => console.warn(`orvane: a sound can't be decoded: ${error}`));
    },
    loadSong(id, url, loopSeconds) {
      const song = { url, loopSeconds, buffer: null };
      this.songs.set(id, song);
      fetchSong(url)
        .then((bytes) => this.context.decodeAudioData(bytes).catch(() => {
          // A song that comes whole but is no song the browser can play is as missing as one that never came.
          noteMissingSong(url, "it can't be decoded");
        }))
        .then((buffer) => {
          if (!buffer) return;
          song.buffer = buffer;
          // A song asked for before it arrived starts now, from its beginning.
          if (this.currentSong === id && !this.songSource) this.startCurrentSong();
        }, () => {
          // The loader has put up its note.
        });
    },
    playSample(id, volume, pan) {
      const buffer = this.samples.get(id);
      if (!buffer || !this.context) return;
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      const gain = this.context.createGain();
      gain.gain.value = volume / 255;
      const panner = this.context.createStereoPanner();
      panner.pan.value = Math.max(-1, Math.min(1, (pan - 128) / 127));
      source.connect(gain).connect(panner).connect(this.effectsLevel);
      source.start();
    },
    playSong(id, volume) {
      this.stopSongs();
      this.setSongVolume(volume);
      this.currentSong = id;
      const song = this.songs.get(id);
      page.song = song ? song.url : null;
      if (song && !song.buffer) wantSong(song.url);
      this.startCurrentSong();
    },
    startCurrentSong() {
      const song = this.songs.get(this.currentSong);
      if (!song || !song.buffer || !this.context) return;
      const source = this.context.createBufferSource();
      source.buffer = song.buffer;
      source.loop = true;
      // The rendering goes on past the song's end with its last notes fading;
      // the desktop starts the song again at its end, and so does the page.
      if (song.loopSeconds > 0 && song.loopSeconds < song.buffer.duration) source.loopEnd = song.loopSeconds;
      source.connect(this.music);
      source.start();
      this.songSource = source;
    },
    setSongVolume(volume) {
      if (this.music) this.music.gain.value = volume / 255;
    },
    stopSongs() {
      if (this.songSource) this.songSource.stop();
      this.songSource = null;
      this.currentSong = 0;
      page.song = null;
    },
    freeSong(id) {
      if (this.currentSong === id) this.stopSongs();
      this.songs.delete(id);
    },
  };

  const page = {
    // "loading", then "waiting" for the click over the first picture,
    // "playing", "paused" by a lost pointer lock until a click, and "over"
    // once the game has ended.
    state: "loading",
    frames: 0,
    song: null,
    audio,
    // Whether the service worker keeps the page for playing offline.
    offline,

    setTitle(caption) {
      document.title = caption;
    },
    setPictureSize(width, height) {
      canvas.width = width;
      canvas.height = height;
      canvasCleared = true;
    },
    setCursorVisible(visible) {
      canvas.style.cursor = visible ? "default" : "none";
    },
    // bytes: the whole picture as RGBA; parts: x, y, width and height of
    // each part new since the picture before, four numbers each. Only those
    // are put on the canvas: the browser then uploads and composites only
    // them, unless the canvas lost what it held.
    showPicture(bytes, width, height, parts) {
      // The picture is seen where the game keeps it, with no copy; a new view
      // only when it moved, or when the module's memory grew and left the old one empty.
      if (!image || image.data.buffer !== bytes.buffer || image.data.byteOffset !== bytes.byteOffset ||
          image.width !== width || image.height !== height)
        image = new ImageData(new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, bytes.length), width, height);
      if (canvasCleared) {
        context.putImageData(image, 0, 0);
        canvasCleared = false;
      } else {
        for (let at = 0; at < parts.length; at += 4)
          context.putImageData(image, 0, 0, parts[at], parts[at + 1], parts[at + 2], parts[at + 3]);
      }
      ++page.frames;
      if (page.state === "loading") {
        page.state = "waiting";
        showCard(`${tapOrClick()} to play`);
      }
    },
    nextFrame() {
      return new Promise((resolve) => {
        const tick = (now) => {
          if (now < nextDueMs - 2) {
            requestAnimationFrame(tick);
            return;
          }
          // Late by more than a frame (a slow screen, a busy machine): the
          // cadence starts again from now instead of catching up.
          nextDueMs = now - nextDueMs > cadenceMs ? now + cadenceMs : nextDueMs + cadenceMs;
          resolve();
        };
        requestAnimationFrame(tick);
      });
    },
    awaitResume() {
      return new Promise((resolve) => { endPause = resolve; });
    },
    resume() {
      if (endPause) endPause();
      endPause = null;
    },
    // The sound holds still with the picture: a paused page that kept mixing
    // would keep a core's thread waking for a game that does nothing.
    showPaused() {
      page.state = "paused";
      audio.hold(true);
      showCard(`paused — ${tapOrClick()} to go on`);
    },
    hidePaused() {
      if (page.state !== "paused") return;
      page.state = "playing";
      audio.hold(false);
      card.hidden = true;
    },
    requestPointerLock() {
      // Newer browsers answer with a promise; a refusal (too soon after the
      // player let go of the mouse, say) is no error: the pointer steers instead.
      const asked = canvas.requestPointerLock();
      if (asked && asked.catch) asked.catch(() => {});
    },
    exitPointerLock() {
      if (document.pointerLockElement) document.exitPointerLock();
    },
    pictureScale() {
      const shown = canvas.getBoundingClientRect().width;
      return shown > 0 ? canvas.width / shown : 1;
    },
    start() {
      audio.hold(false);
      playStarted();
      card.hidden = true;
      page.state = "playing";
      canvas.focus();
    },
    gameOver(exitCode) {
      page.state = "over";
      audio.close();
      if (document.pointerLockElement) document.exitPointerLock();
      canvas.style.cursor = "default";
      showCard(exitCode === 0 ? "game over, click to play again"
                              : `the game stopped (exit code ${exitCode}), click to play again`);
      // A fresh page is a fresh game, every global as at the start.
      document.addEventListener("click", () => location.reload(), { once: true });
    },
    message(caption, text) {
      console.warn(`orvane: ${caption} ${text}`);
      showCard(`${caption} ${text}`);
    },
  };

  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  return page;
})();

// The runtime's settings, which it fills in with its own functions and the
// game's exports as it starts.
export const runtime = {
  canvas: document.getElementById("canvas"),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onExit: (exitCode) => page.gameOver(exitCode),
  onAbort: () => page.gameOver(-1),
  // The runtime runs from a blob, which no file's address can be made
  // relative to; the loader hands it every file it would fetch.
  locateFile: (file) => file,
};

window.orvanePage = page;
