// The page's own controls around the game: fullscreen (with the mouse taken
// at once), mute and the music and effects volume, sharp pixels, recording. The player's
// choices are kept in localStorage, in the desktop's words: volumes from 0 to
// 100, M mutes, F toggles fullscreen.
import { page } from "./page.js";

const storageKey = "orvane.settings";
const canvas = document.getElementById("canvas");
const bar = document.getElementById("controls");
const defaults = { musicVolume: 100, effectsVolume: 100, muted: false, sharpPixels: false, record: false };

function load() {
  let kept = {};
  try {
    kept = JSON.parse(localStorage.getItem(storageKey)) || {};
  } catch {
    // Storage refused (private mode, a sandbox) or a damaged entry: the defaults.
  }
  const settings = { ...defaults };
  for (const volume of ["musicVolume", "effectsVolume"])
    if (Number.isInteger(kept[volume]) && kept[volume] >= 0 && kept[volume] <= 100) settings[volume] = kept[volume];
  for (const flag of ["muted", "sharpPixels", "record"]) if (typeof kept[flag] === "boolean") settings[flag] = kept[flag];
  return settings;
}

export const settings = load();

function save() {
  try {
    localStorage.setItem(storageKey, JSON.stringify(settings));
  } catch {
    // Nowhere to keep them: they last as long as the page.
  }
}

const element = (name) => bar.querySelector(`[data-control="${name}"]`);
const muteButton = element("mute");
const musicSlider = element("music-volume");
const effectsSlider = element("effects-volume");
const sharpBox = element("sharp-pixels");
const recordBox = element("record");

function applySound() {
  const level = (volume) => (settings.muted ? 0 : volume / 100);
  page.audio.setLevels({ music: level(settings.musicVolume), effects: level(settings.effectsVolume) });
  muteButton.textContent = settings.muted ? "unmute" : "mute";
  muteButton.setAttribute("aria-pressed", String(settings.muted));
  musicSlider.value = settings.musicVolume;
  effectsSlider.value = settings.effectsVolume;
}

// Sharp pixels: nearest-neighbour scaling at the largest whole multiple of
// the picture that fits the screen's own pixels, as the desktop's integer
// scale; where not even one fits, the whole window as ever, still sharp.
function applyScaling() {
  sharpBox.checked = settings.sharpPixels;
  canvas.style.imageRendering = settings.sharpPixels ? "pixelated" : "";
  canvas.style.width = canvas.style.height = "";
  if (!settings.sharpPixels) return;
  const ratio = window.devicePixelRatio || 1;
  const multiple = Math.floor(Math.min(innerWidth * ratio / canvas.width, innerHeight * ratio / canvas.height));
  if (multiple < 1) return;
  canvas.style.width = `${canvas.width * multiple / ratio}px`;
  canvas.style.height = `${canvas.height * multiple / ratio}px`;
}

function change(name, value) {
  settings[name] = value;
  save();
  applySound();
  applyScaling();
}

// Fullscreen and the mouse together, from the one press: the lock first, as
// the fullscreen request uses up the press's permission.
function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
    return;
  }
  if (page.state !== "over") page.requestPointerLock();
  const asked = document.documentElement.requestFullscreen();
  if (asked && asked.catch) asked.catch((error) => console.warn(`orvane: no fullscreen: ${error.message}`));
}

// A press on a control leaves the keyboard with the game, so that Space
// is the bomb and not this button again.
for (const control of bar.querySelectorAll("button, input"))
  control.addEventListener("mousedown", (event) => event.preventDefault());
element("fullscreen").addEventListener("click", toggleFullscreen);
// The settings fold away so that the picture, the score above all, stays in view.
const settingsButton = element("settings");
settingsButton.addEventListener("click", () => {
  const panel = document.getElementById("settings");
  panel.hidden = !panel.hidden;
  settingsButton.setAttribute("aria-expanded", String(!panel.hidden));
});
muteButton.addEventListener("click", () => change("muted", !settings.muted));
musicSlider.addEventListener("input", () => change("musicVolume", Number(musicSlider.value)));
effectsSlider.addEventListener("input", () => change("effectsVolume", Number(effectsSlider.value)));
sharpBox.addEventListener("change", () => change("sharpPixels", sharpBox.checked));
recordBox.addEventListener("change", () => change("record", recordBox.checked));
recordBox.checked = settings.record;
window.addEventListener("keydown", (event) => {
  if (event.repeat || event.ctrlKey || event.altKey || event.metaKey) return;
  if (event.code === "KeyM") change("muted", !settings.muted);
  if (event.code === "KeyF") toggleFullscreen();
});
window.addEventListener("resize", applyScaling);
// Out of the way while the mouse steers; there when the pointer is free to reach it.
document.addEventListener("pointerlockchange", () => {
  bar.hidden = document.pointerLockElement !== null;
});

applySound();
applyScaling();
page.controls = { settings };
