// Touch, for phones and tablets: the first tap starts the game, a finger
// dragged anywhere on the picture steers the ship by as far as it went (one
// picture pixel for each pixel of the picture as shown), and the on-screen
// buttons fire, launch the napalm, set off the bomb and step to the next song.
import { runtime } from "./page.js";

const canvas = document.getElementById("canvas");
const buttons = document.getElementById("touch-controls");
// The order the web host numbers them in.
const controls = ["fire", "napalm", "bomb", "next-song"];
let steering = null;

// Shown for a touch screen, or at the first touch of one the browser did not announce.
function showButtons() {
  buttons.hidden = false;
}
if (matchMedia("(pointer: coarse)").matches) showButtons();

// Turned upright the page hides the picture behind its request to turn
// the device (index.html), and a game in play pauses until the next tap.
const upright = matchMedia("(orientation: portrait) and (pointer: coarse)");
upright.addEventListener("change", () => {
  if (upright.matches) runtime._orvane_touch_pause();
});

// The finger's way since it went down, in the picture's whole pixels: the
// fraction of a pixel left over carries to the next move, as the desktop
// carries the mouse's. Multiplied before it is divided, a way that is a
// whole number of the picture's pixels comes out exactly that.
function pictureWay(steering, touch) {
  const shown = canvas.getBoundingClientRect();
  if (shown.width <= 0 || shown.height <= 0) return { x: 0, y: 0 };
  return {
    x: Math.trunc((touch.clientX - steering.x) * canvas.width / shown.width),
    y: Math.trunc((touch.clientY - steering.y) * canvas.height / shown.height),
  };
}

canvas.addEventListener("touchstart", (event) => {
  // No mouse events made up from the touch, no scrolling, no zoom.
  event.preventDefault();
  showButtons();
  runtime._orvane_touch_begin();
  if (steering !== null) return;
  const touch = event.changedTouches[0];
  steering = { id: touch.identifier, x: touch.clientX, y: touch.clientY, given: { x: 0, y: 0 } };
}, { passive: false });

canvas.addEventListener("touchmove", (event) => {
  event.preventDefault();
  for (const touch of event.changedTouches) {
    if (steering === null || touch.identifier !== steering.id) continue;
    const way = pictureWay(steering, touch);
    runtime._orvane_touch_drag(way.x - steering.given.x, way.y - steering.given.y);
    steering.given = way;
  }
}, { passive: false });

const lift = (event) => {
  for (const touch of event.changedTouches) if (steering !== null && touch.identifier === steering.id) steering = null;
};
canvas.addEventListener("touchend", lift);
canvas.addEventListener("touchcancel", lift);

controls.forEach((name, index) => {
  const button = buttons.querySelector(`[data-touch="${name}"]`);
  const press = (down) => (event) => {
    event.preventDefault();
    button.classList.toggle("held", down);
    runtime._orvane_touch_button(index, down ? 1 : 0);
  };
  button.addEventListener("touchstart", press(true), { passive: false });
  button.addEventListener("touchend", press(false), { passive: false });
  button.addEventListener("touchcancel", press(false), { passive: false });
});
