// Starts Stakblok in the page. The working folder, with the settings-and-record file, is kept
// in the browser's IndexedDB: read back before the program starts and written back after every
// save. Browsers let a page sound only after the player has acted, so the program starts with
// the first key pressed on the "press a key to start" overlay.
'use strict';

(function () {
  const folder = '/stakblok';
  const overlay = document.getElementById('overlay');
  const message = document.getElementById('message');
  let storing = false;
  let storeAgain = false;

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

  // Copies the folder into IndexedDB, one write at a time; the number of copies done so far
  // stands in the page's data-stored attribute.
  function storeFolder() {
    if (storing) {
      storeAgain = true;
      return;
    }
    storing = true;
    Module.FS.syncfs(false, (error) => {
      if (error) console.warn('Stakblok: the settings could not be kept', error);
      storing = false;
      document.documentElement.dataset.stored = Number(document.documentElement.dataset.stored || 0) + 1;
      if (storeAgain) {
        storeAgain = false;
        storeFolder();
      }
    });
  }

  // A save writes a fresh file and renames it over the old one, so a rename into the folder is
  // the moment the new content is complete.
  function keepFolder(done) {
    const FS = Module.FS;
    FS.mkdir(folder);
    FS.mount(FS.filesystems.IDBFS, {}, folder);
    const rename = FS.rename;
    FS.rename = (from, to) => {
      rename(from, to);
      const target = to.startsWith('/') ? to : FS.cwd() + '/' + to;
      if (target.startsWith(folder + '/')) storeFolder();
    };
    FS.syncfs(true, (error) => {
      if (error) console.warn('Stakblok: the kept settings could not be read', error);
      FS.chdir(folder);
      done();
    });
  }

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
