// The page's half of the browser backend (web_backend.cpp, web_audio.cpp): the canvas, the keys,
// the clock, the wait and the sound. The page gives the canvas as Module.canvas and, once the
// player has acted, an AudioContext at 48 kHz as Module.audioContext, with Module.soundReady, a
// promise of whether the sound device's processor (sound_worklet.js) has loaded. Its touch
// controls and controllers send keys through Module.pressKey(name) and it may ask the program
// to end through Module.stopProgram(); it hears of text entry through Module.onTextEntry(shown)
// and of the end through Module.onProgramEnd(status), after which it may start the program
// again. While the program is paused the page's title says so. Hiding the page hands the
// program a pause: it stands still until a key, shown again or not.
mergeInto(LibraryManager.library, {
  $StakblokPage: {
    // Keys the game reads, by their keydown names; the browser's own action is kept from them.
    namedKeys: ['Enter', 'Escape', 'Tab', 'Backspace', ' ', 'ArrowUp', 'ArrowDown', 'ArrowLeft',
                'ArrowRight', 'Pause', 'F2'],
    title: null,  // the page's own title, while the program is paused
    // Inputs after which a browser may let the page sound.
    inputEvents: ['keydown', 'keyup', 'pointerup', 'touchend', 'click'],
    keyLimit: 64,  // keys taken while the program is busy; more are dropped
    keys: [],
    wake: null,  // ends the current wait
    timer: null,  // the current wait's deadline
    context: null,
    sound: null,  // the AudioWorkletNode of sound_worklet.js, once made
    soundOn: false,  // whether the program's sound is meant to be running
    restTimer: null,  // suspends the audio context once a stopped sound has faded out
    // How many periods the sound device holds beyond what the audio output takes at once (it
    // asks for several render quanta in a row): enough that a moment's delay on the program's
    // thread never leaves it empty.
    sparePeriods: 2,
    requests: [],  // the sound device's requests not yet answered: how many samples each
    nextFrame: null,  // the audio frame of the stream's next sample, once it has begun
    answerTimer: null,  // while answering them waits for the output to report
    freshStampMillis: 25,  // how old the output's report may be (it reports every callback)
    dateWaits: 0,  // how often the first of them has waited
    mostDateWaits: 20,  // how often one waits at most, 2 ms each time
    stopAsked: false,
    // What the program takes, among the keys, when the page has been hidden: no key's name
    // (kPageHidden in web_backend.cpp).
    hiddenInput: 'PageHidden',

    // A browser may keep the sound from starting until the player has acted: every input tries
    // again while the sound is meant to run.
    resumeSound: function() {
      var audio = Module.audioContext;
      if (audio && StakblokPage.soundOn && audio.state === 'suspended') {
        audio.resume();
      }
    },
    // The hidden page's input goes in line with the keys, beyond their limit: a key pressed
    // once the page is shown again comes after it, and resumes.
    onVisibilityChange: function() {
      if (!document.hidden) return;
      StakblokPage.keys.push(StakblokPage.hiddenInput);
      if (StakblokPage.wake) StakblokPage.wake();
    },
    // Takes a key for the program, by its keydown name.
    pushKey: function(name) {
      if (StakblokPage.keys.length < StakblokPage.keyLimit) StakblokPage.keys.push(name);
      if (StakblokPage.wake) StakblokPage.wake();
    },
    // The keys of the game: named keys and typed characters, but not the browser's shortcuts.
    isGameKey: function(event) {
      if (StakblokPage.namedKeys.includes(event.key)) return true;
      var shortcut = event.ctrlKey || event.metaKey || event.altKey;
      var altGraph = event.getModifierState && event.getModifierState('AltGraph');
      return Array.from(event.key).length === 1 && (!shortcut || altGraph);
    },
    // Text typed into a field of the page (the name field) reaches the program through the
    // field alone, whatever typed it.
    isTyping: function(event) {
      var field = event.target instanceof HTMLInputElement;
      return field && (event.key === 'Backspace' || Array.from(event.key).length === 1);
    },
    onKeyDown: function(event) {
      if (!StakblokPage.isGameKey(event) || StakblokPage.isTyping(event)) return;
      event.preventDefault();
      StakblokPage.pushKey(event.key);
    },
    listen: function(on) {
      var page = StakblokPage;
      var change = on ? 'addEventListener' : 'removeEventListener';
      window[change]('keydown', page.onKeyDown);
      document[change]('visibilitychange', page.onVisibilityChange);
      page.inputEvents.forEach(function(type) {
        window[change](type, page.resumeSound, true);
      });
    },
    // The sound device asks for samples through its port and the program renders them at
    // once, even while it waits; it sends the first request as soon as it runs.
    startSound: function(audio, sound, period) {
      var page = StakblokPage;
      page.soundOn = true;
      clearTimeout(page.restTimer);
      page.resumeSound();
      Module.soundReady.then(function(ready) {
        if (!ready || !page.soundOn) return;
        if (!page.sound) {
          var node = new AudioWorkletNode(audio, 'stakblok-sound', {
            numberOfInputs: 0,
            outputChannelCount: [1],
            processorOptions: {period: period, ahead: page.samplesAhead(audio, period)},
          });
          node.port.onmessage = function(event) {
            if (Array.isArray(event.data)) {
              page.nextFrame += event.data[1];  // the stream has fallen behind
              return;
            }
            page.requests.push(event.data);
            if (page.answerTimer === null) page.answerRequests(audio, sound, node);
          };
          node.connect(audio.destination);
          page.sound = node;
        }
        page.requests = [];
        page.nextFrame = null;
        page.sound.port.postMessage('start');
      });
    },
    // Answers the device's requests in order, each with the samples for the moment they will
    // be heard; while the output has not told that since it last ran, a little later. The
    // first answer of a stream tells the device when to begin it.
    answerRequests: function(audio, sound, node) {
      var page = StakblokPage;
      page.answerTimer = null;
      if (!page.soundOn) page.requests = [];
      while (page.requests.length) {
        // A stream begins as far ahead as the device holds samples.
        var first = page.nextFrame === null;
        var count = page.requests[0];
        var frame = first ?
            Math.ceil(audio.currentTime * audio.sampleRate) + page.samplesAhead(audio, count) :
            page.nextFrame;
        var lead = page.samplesUntil(audio, frame, page.dateWaits >= page.mostDateWaits);
        if (lead === null) {
          ++page.dateWaits;
          page.answerTimer = setTimeout(function() {
            page.answerRequests(audio, sound, node);
          }, 2);
          return;
        }
        page.dateWaits = 0;
        if (first) node.port.postMessage(['begin', frame]);
        page.requests.shift();
        page.nextFrame = frame + count;
        var at = _stakblok_render_audio(sound, count, lead) >> 2;
        var samples = HEAPF32.slice(at, at + count);
        node.port.postMessage(samples, [samples.buffer]);
      }
    },
    // How many samples the sound device keeps ahead of what it plays: whole periods.
    samplesAhead: function(audio, period) {
      var callback = Math.ceil((audio.baseLatency || 0.02) * audio.sampleRate / period);
      return (callback + StakblokPage.sparePeriods) * period;
    },
    // How many samples from now the audio frame `frame` will be heard, from the output's last
    // report of what it played when; null when that report is not of the last moments (the
    // output has just started or resumed) unless `anyway`.
    samplesUntil: function(audio, frame, anyway) {
      var now = performance.now();
      var stamp = audio.getOutputTimestamp();
      var age = now - stamp.performanceTime;
      if (!anyway && !(age >= -1 && age <= StakblokPage.freshStampMillis)) return null;
      var heardAt = stamp.performanceTime + (frame / audio.sampleRate - stamp.contextTime) * 1000;
      return Math.round((heardAt - now) * audio.sampleRate / 1000);
    },
    // The device fades out what it still holds; then the audio context rests.
    stopSound: function() {
      var page = StakblokPage;
      page.soundOn = false;
      if (page.sound) page.sound.port.postMessage('stop');
      clearTimeout(page.restTimer);
      page.restTimer = setTimeout(function() {
        if (!page.soundOn && Module.audioContext) Module.audioContext.suspend();
      }, 50);
    },
  },

  stakblok_page_time_of_day: function() {
    var now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
           now.getMilliseconds();
  },

  stakblok_page_now: function() {
    return performance.now();
  },

  stakblok_page_stop_asked__deps: ['$StakblokPage'],
  stakblok_page_stop_asked: function() {
    return StakblokPage.stopAsked ? 1 : 0;
  },

  stakblok_page_show_text_entry: function(shown) {
    if (Module.onTextEntry) Module.onTextEntry(shown !== 0);
  },

  stakblok_page_open__deps: ['$StakblokPage'],
  stakblok_page_open: function() {
    var page = StakblokPage;
    page.context = Module.canvas.getContext('2d', {alpha: false});
    page.stopAsked = false;  // the page may start the program again once it has ended
    page.listen(true);
    page.onVisibilityChange();
    Module.pressKey = page.pushKey;
    Module.stopProgram = function() {
      page.stopAsked = true;
      if (page.wake) page.wake();
    };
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
    var page = StakblokPage;
    return Asyncify.handleSleep(function(wakeUp) {
      if (page.keys.length || page.stopAsked) {
        wakeUp();
        return;
      }
      page.timer = millis >= 0 ? setTimeout(wake, millis) : null;
      function wake() {
        clearTimeout(page.timer);
        page.timer = null;
        page.wake = null;
        wakeUp();
      }
      page.wake = wake;
    });
  },

  stakblok_page_present__deps: ['$StakblokPage'],
  stakblok_page_present: function(rgba, x, y, width, height) {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, 320 * 200 * 4);
    StakblokPage.context.putImageData(new ImageData(pixels, 320, 200), 0, 0, x, y, width, height);
  },

  stakblok_page_sound_start__deps: ['$StakblokPage'],
  stakblok_page_sound_start: function(sound, period) {
    var audio = Module.audioContext;
    if (!audio || !Module.soundReady) return 0;
    StakblokPage.startSound(audio, sound, period);
    return 1;
  },

  stakblok_page_sound_stop__deps: ['$StakblokPage'],
  stakblok_page_sound_stop: function() {
    StakblokPage.stopSound();
  },

  stakblok_page_show_paused__deps: ['$StakblokPage'],
  stakblok_page_show_paused: function(paused) {
    var page = StakblokPage;
    if (paused !== 0 && page.title === null) {
      page.title = document.title;
      document.title = 'Stakblok (paused)';
    } else if (paused === 0 && page.title !== null) {
      document.title = page.title;
      page.title = null;
    }
  },

  stakblok_page_end__deps: ['$StakblokPage'],
  stakblok_page_end: function(status) {
    StakblokPage.stopSound();
    StakblokPage.listen(false);
    StakblokPage.keys = [];
    if (Module.onProgramEnd) Module.onProgramEnd(status);
  },
});
