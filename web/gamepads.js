// Game controllers through the browser's Gamepad API, mapped as on the desktop: the D-pad gives
// the arrow keys (the direction held last repeats after 250 ms, then 30 times a second), South
// (A, Cross) Space, East (B, Circle) Tab, Start Enter and Back (Select, Share) Escape. The API
// has no events for buttons, so the page reads the controllers once a frame while one is
// connected, and not at all otherwise.
const repeatDelayMillis = 250;
const repeatMillis = 33;

// The buttons of the browser's standard mapping, and the keydown names they give.
const buttonKeys = new Map([
  [12, 'ArrowUp'], [13, 'ArrowDown'], [14, 'ArrowLeft'], [15, 'ArrowRight'],
  [0, ' '], [1, 'Tab'], [9, 'Enter'], [8, 'Escape'],
]);
const directions = [12, 13, 14, 15];

// Reads the controllers' buttons, sending each newly pressed one's key through `press`, and
// repeating the direction held last.
export function watchGamepads(press) {
  if (!navigator.getGamepads) return;
  const down = new Map();  // `${pad}:${button}` of the buttons held
  let held = null;  // {id, key, due} of the direction that repeats
  let frame = null;
  const read = () => {
    frame = null;
    const now = performance.now();
    let connected = false;
    for (const pad of navigator.getGamepads()) {
      if (!pad || pad.mapping !== 'standard') continue;
      connected = true;
      for (const [button, key] of buttonKeys) {
        const id = `${pad.index}:${button}`;
        const pressed = Boolean(pad.buttons[button]?.pressed);
        if (pressed && !down.has(id)) {
          press(key);
          if (directions.includes(button)) held = {id, key, due: now + repeatDelayMillis};
        }
        if (pressed) down.set(id, true);
        else down.delete(id);
      }
    }
    if (held && !down.has(held.id)) held = null;
    if (held && now >= held.due) {
      press(held.key);
      held.due = now + repeatMillis;
    }
    if (connected) frame = requestAnimationFrame(read);
    else down.clear();
  };
  const watch = () => {
    if (frame === null) frame = requestAnimationFrame(read);
  };
  window.addEventListener('gamepadconnected', watch);
  watch();
}
