// Starts Stakblok in the page. The working folder, with the settings-and-record file, is kept
// in the browser's IndexedDB: read back before the program starts and written back by every
// save. Browsers let a page sound only after the player has acted, so the program starts with
// the first key pressed on the "press a key to start" overlay.
'use strict';

(function () {
  const folder = '/stakblok';
  const overlay = document.getElementById('overlay');
  const message = document.getElementById('message');

  function show(text, onKey) {
    message.textContent = text;
    overlay.hidden = false;
    const take = (event) => {
      event.preventDefault();
      window.removeEventListener('keydown', take);
      overlay.removeEventListener('pointerdown', take);
      overlay.hidden = true;
      onKey();
    };
    window.addEventListener('keydown', take);
    overlay.addEventListener('pointerdown', take);
  }

  // The folder lives in IndexedDB: read back here, before the program starts, and written
  // back by the program itself, since Emscripten's file system writes a mount back whenever
  // a file in it is flushed (fsync). A save flushes its fresh file and then the folder once the
  // fresh file has replaced the old one, and waits for both; each write-back is one IndexedDB
  // transaction, so the kept file is the old content or the new one, never a mix.
  function keepFolder(done) {
    const FS = Module.FS;
    FS.mkdir(folder);
    FS.mount(FS.filesystems.IDBFS, {}, folder);
    FS.syncfs(true, (error) => {
      if (error) console.warn('Stakblok: the kept settings could not be read', error);
      FS.chdir(folder);
      done();
    });
  }

  // The replays the program keeps in the folder: a link gives the file `pick` chooses among
  // the names there, as a download, and leaves the keys to the game.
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
      save.href = URL.createObjectURL(new Blob([Module.FS.readFile(`${shelf}/${name}`)],
                                               {type: 'text/plain'}));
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
      return audio;
    } catch (error) {
      console.warn('Stakblok: no sound', error);
      return null;
    }
  }

  function start() {
    Module.audioContext = openAudio();
    Module.callMain([]);
  }

  window.Module = {
    canvas: document.getElementById('screen'),
    onRuntimeInitialized() {
      keepFolder(() => show('Press a key to start', start));
    },
    onProgramEnd() {
      show('Stakblok has ended. Press a key to start again.', () => location.reload());
    },
    onAbort(what) {
      message.textContent = 'Stakblok has stopped: ' + what;
      overlay.hidden = false;
    },
  };
})();
