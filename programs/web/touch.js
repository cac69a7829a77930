// Touch, for phones and tablets: the first tap starts the game, a finger
// dragged anywhere on the picture steers the ship by as far as it went (one
// picture pixel for each pixel of the picture as shown), and the on-screen
// buttons fire, launch the napalm, set off the bomb and step to the next song.
"use strict";

(() => {
  const canvas = document.getElementById("canvas");
  const buttons = document.getElementById("touch-controls");
  // The order the web host numbers them in.
  const controls = ["fire", "napalm", "bomb", "next-song"];
  let steering = null;

  // Shown for a touch screen, or at the first touch of one the browser did not announce.
  function showButtons() {
    buttons.hidden = false;
  }
  if (window.matchMedia("(pointer: coarse)").matches) showButtons();

  // Turned upright the page hides the picture behind its request to turn
  // the device (index.html), and a game in play pauses until the next tap.
  const upright = window.matchMedia("(orientation: portrait) and (pointer: coarse)");
  upright.addEventListener("change", () => {
    if (upright.matches) Module._orvane_touch_pause();
  });

  canvas.addEventListener("touchstart", (event) => {
    // No mouse events made up from the touch, no scrolling, no zoom.
    event.preventDefault();
    showButtons();
    Module._orvane_touch_begin();
    if (steering !== null) return;
    const touch = event.changedTouches[0];
    steering = { id: touch.identifier, x: touch.clientX, y: touch.clientY };
  }, { passive: false });

  canvas.addEventListener("touchmove", (event) => {
    event.preventDefault();
    for (const touch of event.changedTouches) {
      if (steering === null || touch.identifier !== steering.id) continue;
      Module._orvane_touch_drag(touch.clientX - steering.x, touch.clientY - steering.y);
      steering.x = touch.clientX;
      steering.y = touch.clientY;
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
      Module._orvane_touch_button(index, down ? 1 : 0);
    };
    button.addEventListener("touchstart", press(true), { passive: false });
    button.addEventListener("touchend", press(false), { passive: false });
    button.addEventListener("touchcancel", press(false), { passive: false });
  });
})();
