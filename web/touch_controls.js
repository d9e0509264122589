// On-screen keys for touch screens, laid out by the page itself (index.html, style.css): the
// arrows on one side of the picture (below it when the screen stands upright), the turns, Enter,
// Escape and Pause on the other, each named by what it does with its keyboard key beside. A key
// held down repeats as a keyboard's does. While the program reads a line of text (the record
// holder's name), a text field over the lower half of the picture opens the device's keyboard,
// with a Backspace key beside it.

// Keyboard-like repeat: the first repeat after half a second, then 30 a second.
const repeatDelayMillis = 500;
const repeatMillis = 33;

export function isTouchDevice() {
  return matchMedia('(any-pointer: coarse)').matches;
}

// Makes `button` send `key` through `press` when touched, and again and again while held.
function makeKey(button, key, press) {
  let timer = null;
  const stop = () => {
    clearTimeout(timer);
    timer = null;
  };
  const repeat = () => {
    press(key);
    timer = setTimeout(repeat, repeatMillis);
  };
  button.addEventListener('pointerdown', (event) => {
    // The focus stays where it is (in the name field, whose keyboard stays open).
    event.preventDefault();
    button.setPointerCapture(event.pointerId);
    stop();
    press(key);
    timer = setTimeout(repeat, repeatDelayMillis);
  });
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
    button.addEventListener(type, stop);
  }
  // A click without a pointer (a screen reader's, a keyboard's) sends the key once.
  button.addEventListener('click', (event) => {
    if (event.detail === 0) press(key);
  });
}

// The text field for the device's keyboard, the one way text reaches the program while it is
// open: what is typed into it goes to the program as key presses, and what is deleted as
// Backspaces, whether a soft keyboard or a real one typed it (the page leaves the keys typed
// into a field to the field).
function typingBar(press) {
  const bar = document.getElementById('typing');
  const field = document.getElementById('typed');
  let sent = '';
  field.addEventListener('input', () => {
    const typed = Array.from(field.value);
    const before = Array.from(sent);
    let same = 0;
    while (same < typed.length && same < before.length && typed[same] === before[same]) ++same;
    for (let i = same; i < before.length; ++i) press('Backspace');
    for (const character of typed.slice(same)) press(character);
    sent = field.value;
  });
  // The Backspace key takes the last character off the field too.
  makeKey(bar.querySelector('.key'), 'Backspace', (key) => {
    sent = field.value = Array.from(field.value).slice(0, -1).join('');
    press(key);
  });
  return (shown) => {
    field.value = '';
    sent = '';
    bar.hidden = !shown;
    if (shown) field.focus();
    else field.blur();
  };
}

// Makes the page's keys send their keydown names through `press`. Returns the routine that
// shows (true) or hides (false) the text field.
export function addTouchControls(press) {
  const game = document.getElementById('game');
  for (const button of game.querySelectorAll('.pad .key')) makeKey(button, button.dataset.key, press);
  game.addEventListener('contextmenu', (event) => event.preventDefault());
  return typingBar(press);
}
