// On-screen keys for touch screens: the arrows on one side of the picture (below it when the
// screen stands upright), Space, Tab, Enter and Escape on the other. A key held down repeats as
// a keyboard's does. While the program reads a line of text (the record holder's name), a text
// field opens the device's own keyboard and a Backspace key appears.

// Keyboard-like repeat: the first repeat after half a second, then 30 a second.
const repeatDelayMillis = 500;
const repeatMillis = 33;

const moves = [
  {name: 'Up', key: 'ArrowUp', label: '\u2191'},
  {name: 'Left', key: 'ArrowLeft', label: '\u2190'},
  {name: 'Right', key: 'ArrowRight', label: '\u2192'},
  {name: 'Down', key: 'ArrowDown', label: '\u2193'},
];
const actions = [
  {name: 'Space', key: ' ', label: 'Space'},
  {name: 'Tab', key: 'Tab', label: 'Tab'},
  {name: 'Escape', key: 'Escape', label: 'Esc'},
  {name: 'Enter', key: 'Enter', label: 'Enter'},
];
const backspace = {name: 'Backspace', key: 'Backspace', label: '\u232b'};

export function isTouchDevice() {
  return matchMedia('(any-pointer: coarse)').matches || navigator.maxTouchPoints > 0;
}

// A button that sends `key` through `press` when touched, and again and again while held.
function keyButton({name, key, label}, press) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'key';
  button.textContent = label;
  button.setAttribute('aria-label', name);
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
  return button;
}

function pad(id, keys, press) {
  const group = document.createElement('div');
  group.id = id;
  group.className = 'pad';
  group.append(...keys.map((key) => keyButton(key, press)));
  return group;
}

// The text field for the device's keyboard: what is typed into it goes to the program as key
// presses, and what is deleted as Backspaces. Keys that the page takes as keys themselves
// (a hardware keyboard's) never reach the field, so nothing is sent twice.
function typingBar(press) {
  const bar = document.createElement('div');
  bar.id = 'typing';
  bar.hidden = true;
  const field = document.createElement('input');
  field.type = 'text';
  field.id = 'typed';
  field.setAttribute('aria-label', 'Name');
  field.autocomplete = 'off';
  field.spellcheck = false;
  field.enterKeyHint = 'done';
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
  // Backspace takes the last character off the field too.
  const erase = (key) => {
    sent = field.value = Array.from(field.value).slice(0, -1).join('');
    press(key);
  };
  bar.append(field, keyButton(backspace, erase));
  const show = (shown) => {
    field.value = '';
    sent = '';
    bar.hidden = !shown;
    if (shown) field.focus();
    else field.blur();
  };
  return {bar, show};
}

// Adds the keys to the page; each sends its keydown name through `press`. Returns the routine
// that shows (true) or hides (false) the text field.
export function addTouchControls(press) {
  const game = document.getElementById('game');
  const typing = typingBar(press);
  game.append(pad('moves', moves, press), pad('actions', actions, press), typing.bar);
  document.body.classList.add('touch');
  game.addEventListener('contextmenu', (event) => event.preventDefault());
  return typing.show;
}
