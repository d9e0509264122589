// Starts Stakblok in the page. The working folder, with the settings-and-record file, is kept
// in the browser's IndexedDB: read back before the program starts and written back by every
// save. One tab plays at a time (one_tab.js), so no tab writes back an older copy of the
// record. Browsers let a page sound only after the player has acted, so the program starts with
// the first action the browser counts as one. A missing or damaged game file is said plainly.
// The bar below the picture offers the kept replays for download, plays a replay opened from a
// file (or dropped on the picture) in the page, and on touch screens goes fullscreen.
import {watchGamepads} from './gamepads.js';
import {holdTheGame} from './one_tab.js';
import {addTouchControls, isTouchDevice} from './touch_controls.js';
import {keepOffline} from './updates.js';

const folder = '/stakblok';
const openedReplay = '/tmp/opened.replay';
const overlay = document.getElementById('overlay');
const message = document.getElementById('message');
const action = document.getElementById('action');
const status = document.getElementById('status');
const reload = {label: 'Reload', run: () => location.reload()};
let running = false;  // whether the program runs (a game or a replay)
let holding = false;  // whether this tab holds the game
let cancelStart = () => {};  // stops waiting for the first action
let programEnded = null;  // what to do once the program has ended, when not the usual
const press = (name) => Module.pressKey && Module.pressKey(name);
const showTextEntry = isTouchDevice() ? addTouchControls(press) : () => {};

// Shows `text` over the picture, with a button when `button` ({label, run}) is given, which
// then has the focus.
function showMessage(text, button = null) {
  message.textContent = text;
  action.hidden = !button;
  if (button) {
    action.textContent = button.label;
    action.onclick = button.run;
  }
  overlay.hidden = false;
  if (button) action.focus();
}

function hideMessage() {
  overlay.hidden = true;
}

// Says `text` in the bar for a while.
function say(text) {
  status.textContent = text;
  clearTimeout(say.timer);
  say.timer = setTimeout(() => (status.textContent = ''), 5000);
}

function failLoading(what, cause) {
  console.error(`Stakblok: ${what} could not be loaded`, cause);
  showMessage(`Stakblok could not be loaded: ${what} is missing or damaged. ` +
                  'Check the connection, then reload the page.',
              reload);
}

// Calls `start` once, on the first input the browser counts as the player's activation (a key
// other than a modifier or Escape, a click, a tap) outside the bar. Browsers without
// navigator.userActivation take the first key release, click or tap.
function onFirstActivation(start) {
  const types = ['keydown', 'keyup', 'pointerup', 'touchend', 'click'];
  const bar = document.getElementById('bar');
  const stop = () => types.forEach((type) => window.removeEventListener(type, take, true));
  function take(event) {
    const active =
        navigator.userActivation ? navigator.userActivation.isActive : event.type !== 'keydown';
    if (!active || bar.contains(event.target)) return;
    // The starting action is the page's alone: the program never sees it as a key.
    event.preventDefault();
    event.stopImmediatePropagation();
    stop();
    start();
  }
  types.forEach((type) => window.addEventListener(type, take, true));
  return stop;
}

// The write-back stores a file only when its time of change differs, to the millisecond, from
// that of the copy kept, and a rename keeps the moved file's own time. A save that creates its
// file empty (to lock it), flushes a fresh file and renames it over the empty one within the
// same millisecond would leave the empty copy kept. So a file renamed within `mount` is stamped
// later than the one it replaces, and the next write-back keeps its content.
function stampRenames(FS, mount) {
  const rename = FS.rename;
  FS.rename = (from, to) => {
    let replaced = 0;
    try {
      replaced = FS.lstat(to).mtime.getTime();
    } catch {
      // Nothing there yet.
    }
    rename(from, to);
    const moved = FS.lookupPath(to).node;
    if (moved.mount === mount) {
      moved.node_ops.setattr(moved, {timestamp: Math.max(Date.now(), replaced + 1)});
    }
  };
}

// The folder lives in IndexedDB: mounted once, read back before each start of the program, and
// written back by the program itself, since Emscripten's file system writes a mount back
// whenever a file in it is flushed (fsync). A save flushes its fresh file and then the folder
// once the fresh file has replaced the old one, and waits for both; each write-back is one
// IndexedDB transaction, so the kept file is the old content or the new one, never a mix.
function mountFolder() {
  const FS = Module.FS;
  FS.mkdir(folder);
  stampRenames(FS, FS.mount(FS.filesystems.IDBFS, {}, folder).mount);
}

function readFolder() {
  return new Promise((resolve) => {
    Module.FS.syncfs(true, (error) => {
      if (error) console.warn('Stakblok: the kept settings could not be read', error);
      Module.FS.chdir(folder);
      resolve();
    });
  });
}

// The replays the program keeps in the folder: a link gives the file `pick` chooses among the
// names there, as a download, and leaves the keys to the game.
const gameReplay = /^(\d{4}-\d\d-\d\d-\d{6})(?:-(\d+))?\.replay$/;
function offerReplay(link, pick, missing) {
  link.addEventListener('click', (event) => {
    event.preventDefault();
    link.blur();
    const shelf = folder + '/replays';
    let names = [];
    try {
      names = Module.FS.readdir(shelf);
    } catch {
      // No game kept yet, or the program not loaded.
    }
    const name = pick(names);
    if (!name) {
      say(missing);
      return;
    }
    download(name, Module.FS.readFile(`${shelf}/${name}`));
  });
}

// Downloads `bytes` as the file `name`. The address of the download before is let go now, that
// one being surely under way.
function download(name, bytes) {
  if (download.address) URL.revokeObjectURL(download.address);
  download.address = URL.createObjectURL(new Blob([bytes], {type: 'text/plain'}));
  const save = document.createElement('a');
  save.href = download.address;
  save.download = name;
  save.click();
}

// The newest game: the latest stamp, and of one stamp the highest number.
function newestGame(names) {
  const games = names.map((name) => [name, gameReplay.exec(name)]).filter(([, match]) => match);
  games.sort(([, a], [, b]) => (a[1] < b[1] ? -1 : a[1] > b[1] ? 1 : Number(a[2] || 1) - Number(b[2] || 1)));
  return games.length ? games[games.length - 1][0] : undefined;
}

function openAudio() {
  if (Module.audioContext !== undefined) return;
  try {
    const audio = new AudioContext({sampleRate: 48000});
    audio.suspend();
    Module.soundReady = audio.audioWorklet.addModule('sound_worklet.js').then(() => true, (error) => {
      console.warn('Stakblok: no sound', error);
      return false;
    });
    Module.audioContext = audio;
  } catch (error) {
    console.warn('Stakblok: no sound', error);
    Module.audioContext = null;
  }
}

// Runs the program with `args`; `ended` is what the page does once it has ended.
function runProgram(args, ended = null) {
  cancelStart();
  hideMessage();
  running = true;
  programEnded = ended;
  openAudio();
  Module.callMain(args);
}

function startProgram() {
  runProgram([]);
}

// Plays the replay `bytes` back in the page, once the program running now has ended.
function playReplay(bytes) {
  if (running) {
    programEnded = () => playReplay(bytes);
    Module.stopProgram();
    return;
  }
  Module.FS.writeFile(openedReplay, bytes);
  runProgram(['--replay', openedReplay], (code) => {
    const text = code === 0 ? 'The replay has ended.' :
                              'This replay could not be played: it is damaged, of another version, or does not play back the same.';
    if (holding) showMessage(text, {label: 'Play', run: startProgram});
    else offerTakeOver(text);
  });
}

async function openReplay(file) {
  if (!file) return;
  if (!Module.calledRun) {
    say('Stakblok is still loading: open the replay again in a moment.');
    return;
  }
  playReplay(new Uint8Array(await file.arrayBuffer()));
}

// Shows `text` with the button that takes the game over from the tab that plays it now.
function offerTakeOver(text) {
  showMessage(text, {
    label: 'Play here',
    run: () => {
      showMessage('Taking over from the other tab\u2026');
      holdAndPlay(true);
    },
  });
}

// Another tab plays now: ends this tab's program (or its wait to start) and calls `release`.
function giveUp(release) {
  holding = false;
  const done = () => {
    offerTakeOver('Stakblok is now open in another tab.');
    release();
  };
  if (!running) {
    cancelStart();
    done();
    return;
  }
  programEnded = done;
  Module.stopProgram();
}

// Takes the game (at once with `takeOver`, the player having asked), reads the kept folder and
// starts the program, at once when the player's click took the game over.
async function holdAndPlay(takeOver) {
  const activated = await holdTheGame({
    takeOver,
    askTakeOver: (take) => showMessage('Stakblok is open in another tab.', {
      label: 'Play here',
      run: () => {
        showMessage('Taking over from the other tab\u2026');
        take();
      },
    }),
    onTakenAway: giveUp,
  });
  holding = true;
  showMessage('Loading\u2026');
  await readFolder();
  if (activated) {
    startProgram();
    return;
  }
  showMessage('Press a key or tap to start');
  cancelStart = onFirstActivation(startProgram);
}

function addBar() {
  offerReplay(document.getElementById('last-replay'), newestGame, 'No game kept yet.');
  offerReplay(document.getElementById('record-replay'),
              (names) => (names.includes('record.replay') ? 'record.replay' : undefined), 'No record set yet.');
  const picker = document.getElementById('replay-file');
  document.getElementById('open-replay').addEventListener('click', () => picker.click());
  picker.addEventListener('change', () => {
    openReplay(picker.files[0]);
    picker.value = '';
  });
  const picture = document.getElementById('picture');
  picture.addEventListener('dragover', (event) => event.preventDefault());
  picture.addEventListener('drop', (event) => {
    event.preventDefault();
    openReplay(event.dataTransfer.files[0]);
  });
  // Fullscreen, keeping the screen's orientation as it is where the browser allows.
  document.getElementById('fullscreen').addEventListener('click', async () => {
    try {
      await document.documentElement.requestFullscreen({navigationUI: 'hide'});
      await screen.orientation?.lock?.(screen.orientation.type);
    } catch (error) {
      console.info('Stakblok: fullscreen or its orientation refused', error);
    }
  });
}

window.Module = {
  canvas: document.getElementById('screen'),
  onRuntimeInitialized() {
    mountFolder();
    holdAndPlay(false);
  },
  onTextEntry(shown) {
    showTextEntry(shown);
  },
  // Called from within the program: what follows its end waits until it has returned.
  onProgramEnd(code) {
    queueMicrotask(() => {
      running = false;
      showTextEntry(false);
      if (programEnded) {
        programEnded(code);
        return;
      }
      showMessage('Stakblok has ended.', holding ? {label: 'Play again', run: startProgram} : null);
    });
  },
  onAbort(what) {
    if (Module.calledRun) {
      console.error('Stakblok has stopped:', what);
      showMessage('Stakblok has stopped because of an error.', reload);
    } else {
      failLoading('its game code (stakblok.wasm)', what);
    }
  },
};

addBar();
watchGamepads(press);
const script = document.createElement('script');
script.src = 'stakblok.js';
script.onerror = (error) => failLoading('its script (stakblok.js)', error);
script.onload = () => {
  if (typeof Module.callMain !== 'function') failLoading('its script (stakblok.js)', 'no program in it');
};
document.body.append(script);
keepOffline();
