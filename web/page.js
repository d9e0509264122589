// Starts Stakblok in the page. The working folder, with the settings-and-record file, is kept
// in the browser's IndexedDB: read back before the program starts and written back by every
// save. One tab plays at a time (one_tab.js), so no tab writes back an older copy of the
// record. Browsers let a page sound only after the player has acted, so the program starts with
// the first action the browser counts as one. A missing or damaged game file is said plainly.
import {holdTheGame} from './one_tab.js';
import {addTouchControls, isTouchDevice} from './touch_controls.js';

const folder = '/stakblok';
const overlay = document.getElementById('overlay');
const message = document.getElementById('message');
const action = document.getElementById('action');
const reload = {label: 'Reload', run: () => location.reload()};
let started = false;
let programEnded = null;  // what to do once the program has ended, when not the usual
const showTextEntry =
    isTouchDevice() ? addTouchControls((name) => Module.pressKey && Module.pressKey(name)) : () => {};

// Shows `text` over the picture, with a button when `button` ({label, run}) is given.
function showMessage(text, button = null) {
  message.textContent = text;
  action.hidden = !button;
  if (button) {
    action.textContent = button.label;
    action.onclick = button.run;
  }
  overlay.hidden = false;
}

function hideMessage() {
  overlay.hidden = true;
}

function failLoading(what, cause) {
  console.error(`Stakblok: ${what} could not be loaded`, cause);
  showMessage(`Stakblok could not be loaded: ${what} is missing or damaged. ` +
                  'Check the connection, then reload the page.',
              reload);
}

// Calls `start` once, on the first input the browser counts as the player's activation (a key
// other than a modifier or Escape, a click, a tap). Browsers without navigator.userActivation
// take the first key release, click or tap.
function onFirstActivation(start) {
  const types = ['keydown', 'keyup', 'pointerup', 'touchend', 'click'];
  const take = (event) => {
    const active =
        navigator.userActivation ? navigator.userActivation.isActive : event.type !== 'keydown';
    if (!active) return;
    // The starting action is the page's alone: the program never sees it as a key.
    event.preventDefault();
    event.stopImmediatePropagation();
    types.forEach((type) => window.removeEventListener(type, take, true));
    start();
  };
  types.forEach((type) => window.addEventListener(type, take, true));
  return () => types.forEach((type) => window.removeEventListener(type, take, true));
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

// The folder lives in IndexedDB: read back here, before the program starts, and written back by
// the program itself, since Emscripten's file system writes a mount back whenever a file in it
// is flushed (fsync). A save flushes its fresh file and then the folder once the fresh file has
// replaced the old one, and waits for both; each write-back is one IndexedDB transaction, so the
// kept file is the old content or the new one, never a mix.
function keepFolder() {
  const FS = Module.FS;
  FS.mkdir(folder);
  stampRenames(FS, FS.mount(FS.filesystems.IDBFS, {}, folder).mount);
  return new Promise((resolve) => {
    FS.syncfs(true, (error) => {
      if (error) console.warn('Stakblok: the kept settings could not be read', error);
      FS.chdir(folder);
      resolve();
    });
  });
}

// The replays the program keeps in the folder: a link gives the file `pick` chooses among the
// names there, as a download, and leaves the keys to the game.
const gameReplay = /^(\d{4}-\d\d-\d\d-\d{6})(?:-(\d+))?\.replay$/;
function offerReplay(link, pick) {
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
    link.title = name ? '' : 'No game kept yet';
    if (!name) return;
    const save = document.createElement('a');
    save.href = URL.createObjectURL(new Blob([Module.FS.readFile(`${shelf}/${name}`)], {type: 'text/plain'}));
    save.download = name;
    save.click();
    setTimeout(() => URL.revokeObjectURL(save.href), 60000);
  });
}

// The newest game: the latest stamp, and of one stamp the highest number.
function newestGame(names) {
  const games = names.map((name) => [name, gameReplay.exec(name)]).filter(([, match]) => match);
  games.sort(([, a], [, b]) => (a[1] < b[1] ? -1 : a[1] > b[1] ? 1 : Number(a[2] || 1) - Number(b[2] || 1)));
  return games.length ? games[games.length - 1][0] : undefined;
}

offerReplay(document.getElementById('last-replay'), newestGame);
offerReplay(document.getElementById('record-replay'),
            (names) => (names.includes('record.replay') ? 'record.replay' : undefined));

function openAudio() {
  try {
    const audio = new AudioContext({sampleRate: 48000});
    audio.suspend();
    Module.soundReady = audio.audioWorklet.addModule('sound_worklet.js').then(() => true, (error) => {
      console.warn('Stakblok: no sound', error);
      return false;
    });
    return audio;
  } catch (error) {
    console.warn('Stakblok: no sound', error);
    return null;
  }
}

function startProgram() {
  hideMessage();
  started = true;
  Module.audioContext = openAudio();
  Module.callMain([]);
}

// Another tab plays now: ends this tab's program (or its wait to start) and calls `release`.
function giveUp(cancelStart, release) {
  const done = () => {
    showMessage('Stakblok is now open in another tab.', {
      label: 'Play here',
      run: () => {
        sessionStorage.setItem('stakblok-take-over', '1');
        location.reload();
      },
    });
    release();
  };
  if (!started) {
    cancelStart();
    done();
    return;
  }
  programEnded = done;
  Module.stopProgram();
}

async function run() {
  let cancelStart = () => {};
  const takeOver = sessionStorage.getItem('stakblok-take-over') === '1';
  sessionStorage.removeItem('stakblok-take-over');
  const activated = await holdTheGame({
    takeOver,
    askTakeOver: (take) => showMessage('Stakblok is open in another tab.', {
      label: 'Play here',
      run: () => {
        showMessage('Taking over from the other tab\u2026');
        take();
      },
    }),
    onTakenAway: (release) => giveUp(cancelStart, release),
  });
  showMessage('Loading\u2026');
  await keepFolder();
  if (activated) {
    startProgram();
    return;
  }
  showMessage('Press a key or tap to start');
  cancelStart = onFirstActivation(startProgram);
}

window.Module = {
  canvas: document.getElementById('screen'),
  onRuntimeInitialized() {
    run();
  },
  onTextEntry(shown) {
    showTextEntry(shown);
  },
  onProgramEnd() {
    if (programEnded) {
      programEnded();
      return;
    }
    showMessage('Stakblok has ended.', {label: 'Play again', run: () => location.reload()});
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

const script = document.createElement('script');
script.src = 'stakblok.js';
script.onerror = (error) => failLoading('its script (stakblok.js)', error);
script.onload = () => {
  if (typeof Module.callMain !== 'function') failLoading('its script (stakblok.js)', 'no program in it');
};
document.body.append(script);

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('service-worker.js').catch((error) => {
    console.warn('Stakblok: no offline copy', error);
  });
}
