// The page's half of the browser backend (web_backend.cpp): the canvas, the keys, the wait and
// the sound. The page gives the canvas as Module.canvas and, once the player has pressed a key,
// an AudioContext at 48 kHz as Module.audioContext; it hears of the end through
// Module.onProgramEnd(status).
mergeInto(LibraryManager.library, {
  $StakblokPage: {
    // Keys the game reads, by their keydown names; the browser's own action is kept from them.
    namedKeys: ['Enter', 'Escape', 'Tab', 'Backspace', ' ', 'ArrowUp', 'ArrowDown', 'ArrowLeft',
                'ArrowRight'],
    keyLimit: 64,  // keys taken while the program is busy; more are dropped
    keys: [],
    wake: null,  // ends the current wait
    context: null,
    processor: null,

    // The keys of the game: named keys and typed characters, but not the browser's shortcuts.
    isGameKey: function(event) {
      if (StakblokPage.namedKeys.includes(event.key)) return true;
      var shortcut = event.ctrlKey || event.metaKey || event.altKey;
      var altGraph = event.getModifierState && event.getModifierState('AltGraph');
      return Array.from(event.key).length === 1 && (!shortcut || altGraph);
    },
    onKeyDown: function(event) {
      if (!StakblokPage.isGameKey(event)) return;
      event.preventDefault();
      if (StakblokPage.keys.length < StakblokPage.keyLimit) StakblokPage.keys.push(event.key);
      if (StakblokPage.wake) StakblokPage.wake();
    },
    stopSound: function() {
      if (StakblokPage.processor) {
        StakblokPage.processor.disconnect();
        StakblokPage.processor = null;
      }
      if (Module.audioContext) Module.audioContext.suspend();
    },
  },

  stakblok_page_time_of_day: function() {
    var now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
           now.getMilliseconds();
  },

  stakblok_page_open__deps: ['$StakblokPage'],
  stakblok_page_open: function() {
    StakblokPage.context = Module.canvas.getContext('2d', {alpha: false});
    window.addEventListener('keydown', StakblokPage.onKeyDown);
  },

  stakblok_page_take_key__deps: ['$StakblokPage'],
  stakblok_page_take_key: function(buffer, size) {
    while (StakblokPage.keys.length) {
      var name = StakblokPage.keys.shift();
      if (lengthBytesUTF8(name) < size) return stringToUTF8(name, buffer, size);
    }
    return -1;
  },

  stakblok_page_wait__deps: ['$StakblokPage'],
  stakblok_page_wait: function(millis) {
    return Asyncify.handleSleep(function(wakeUp) {
      if (StakblokPage.keys.length) {
        wakeUp();
        return;
      }
      var timer = millis >= 0 ? setTimeout(wake, millis) : null;
      function wake() {
        clearTimeout(timer);
        StakblokPage.wake = null;
        wakeUp();
      }
      StakblokPage.wake = wake;
    });
  },

  stakblok_page_present__deps: ['$StakblokPage'],
  stakblok_page_present: function(rgba, x, y, width, height) {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, 320 * 200 * 4);
    StakblokPage.context.putImageData(new ImageData(pixels, 320, 200), 0, 0, x, y, width, height);
  },

  stakblok_page_sound_start__deps: ['$StakblokPage'],
  stakblok_page_sound_start: function(backend) {
    var audio = Module.audioContext;
    if (!audio) return 0;
    if (!StakblokPage.processor) {
      var processor = audio.createScriptProcessor(2048, 0, 1);
      processor.onaudioprocess = function(event) {
        var out = event.outputBuffer.getChannelData(0);
        var samples = _stakblok_render_audio(backend, out.length) >> 2;
        out.set(HEAPF32.subarray(samples, samples + out.length));
      };
      processor.connect(audio.destination);
      StakblokPage.processor = processor;
    }
    audio.resume();
    return 1;
  },

  stakblok_page_sound_stop__deps: ['$StakblokPage'],
  stakblok_page_sound_stop: function() {
    StakblokPage.stopSound();
  },

  stakblok_page_end__deps: ['$StakblokPage'],
  stakblok_page_end: function(status) {
    StakblokPage.stopSound();
    window.removeEventListener('keydown', StakblokPage.onKeyDown);
    StakblokPage.keys = [];
    if (Module.onProgramEnd) Module.onProgramEnd(status);
  },
});
