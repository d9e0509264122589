// The browser game in Chromium, served from this machine: it starts, with its title tune
// sounding, on the first action that lets a page sound; the tune comes out of its sound worklet
// note for note as the headless runner plays it, with clean note edges; its typed main menu is
// the headless runner's picture to the pixel; a game takes the keys without the page scrolling
// or losing focus; a changed option is stored in the browser in the settings file's own format
// and kept across a reload, as is a file renamed over another within one millisecond; the
// game's replay downloads and plays back; the Pause key stops the game, idle (no frame, no
// timer, no call into the game), until a key that the game does not get; a replay opened in
// the page plays back there; a game controller plays as on the desktop.
//
//   STAKBLOK_SITE=build/web/site STAKBLOK_HEADLESS=.../stakblok-headless node --test
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {assertRepeats, dataFileIn, differences, enterRows, headlessRunner, keysSent, leaveEndScreen, newPage,
        noteKeysSent, openPage, overlayShown, picture, playLastReplay, press, replayedSeconds, runHeadless, startPage,
        storedFile, useSiteInBrowser, waitForChange, waitForPicture, waitForStoredFile} from './browser_helpers.mjs';

let browser;
let page;
let url;
let expected;  // the headless runner's pictures and file

function headlessPictures() {
  const options = runHeadless('options', [
    'wait 10', 'shot menu.png',
    'key Down', 'key Enter', 'wait 5', 'shot options.png',
    // From "Default", where the options screen starts, Down goes round to the level.
    'key Down', 'key Right 2', 'wait 1', 'shot changed.png',
    'key Escape', 'wait 5',
  ]);
  const dataFile = dataFileIn(options);
  // The next start finds the changed level in the file.
  runHeadless('options', ['wait 10', 'key Down', 'key Enter', 'wait 5', 'shot kept.png']);
  const game = runHeadless('game', ['wait 10', 'key Enter', 'wait 6', 'key Escape', 'wait 8', 'shot end.png']);
  return {
    menu: picture(options, 'menu.png'),
    options: picture(options, 'options.png'),
    changed: picture(options, 'changed.png'),
    dataFile,
    kept: picture(options, 'kept.png'),
    end: picture(game, 'end.png'),
  };
}

useSiteInBrowser(async (site) => {
  expected = headlessPictures();
  assert.notDeepEqual(expected.changed.rgba, expected.options.rgba, 'the options screen shows the change');
  assert.notDeepEqual(expected.kept.rgba, expected.options.rgba, 'the next start shows the kept level');
  assert.match(expected.dataFile, /^ 2 , 2 , 0 , 10 ,.*\r\n$/, 'level 2, the other options as they were');
  ({browser, url} = site);
  page = await newPage(await browser.newContext({viewport: {width: 960, height: 720}}));
});

test('a modifier alone does not start the game; the next key does, and the title tune sounds', async () => {
  await openPage(page, url);
  // Nothing is evaluated in the page before these keys: that would count as an action.
  const started = overlayShown(page, '');
  await page.keyboard.press('Shift');
  await page.keyboard.press('Control');
  const early = await Promise.race([started.then(() => true), page.waitForTimeout(1000).then(() => false)]);
  assert.equal(early, false, 'a modifier, which lets no page sound, leaves the start message');
  await page.keyboard.press('Enter');
  await started;
  await page.waitForFunction(() => Module.audioContext.state === 'running');
  await page.waitForFunction(() => window.soundPeak > 0.05);
  // A browser may keep the sound suspended until an action: any key resumes it.
  await page.evaluate(() => Module.audioContext.suspend());
  await page.keyboard.press('x');
  await page.waitForFunction(() => Module.audioContext.state === 'running');
  await waitForPicture(page, expected.menu);
  // Once the tune has ended the sound stops, so that a waiting page costs nothing.
  await page.waitForFunction(() => Module.audioContext.state === 'suspended');
  assert.deepEqual(page.errors, []);
});

const sampleRate = 48000;
const silent = 1e-4;  // the loudest sample of a silence

// The title tune as the headless runner plays it: its notes, {start, frequency, duration}, in
// seconds and hertz.
function headlessTune() {
  const folder = runHeadless('tune', ['wait 6'], null, ['--sound-log', 'notes.txt']);
  return readFileSync(path.join(folder, 'notes.txt'), 'utf8').trim().split('\n').map((line) => {
    const [start, frequency, duration] = line.split(' ').map(Number);
    return {start, frequency, duration};
  });
}

function loudest(samples, from, to) {
  let peak = 0;
  for (let i = from; i < to; ++i) peak = Math.max(peak, Math.abs(samples[i]));
  return peak;
}

// The frequency of the wave in samples [from, to), from its first and last upward crossings.
function frequencyIn(samples, from, to) {
  const crossings = [];
  for (let i = from + 1; i < to; ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) crossings.push(i - 1 + samples[i - 1] / (samples[i - 1] - samples[i]));
  }
  return ((crossings.length - 1) * sampleRate) / (crossings.at(-1) - crossings[0]);
}

// The stretches of sound in `samples`, [start, end) sample indexes, parted by rests of at least
// `restSamples`.
function soundsIn(samples, restSamples) {
  const sounds = [];
  let quiet = restSamples;
  samples.forEach((sample, i) => {
    if (Math.abs(sample) <= silent) {
      ++quiet;
      return;
    }
    if (quiet >= restSamples) sounds.push({start: i, end: i + 1});
    sounds.at(-1).end = i + 1;
    quiet = 0;
  });
  return sounds;
}

// The notes of a tune grouped into phrases that sound without a rest: {start, end, notes}.
function phrasesOf(tune) {
  const phrases = [];
  for (const note of tune) {
    const last = phrases.at(-1);
    if (last && note.start <= last.end + 1e-6) {
      last.end = note.start + note.duration;
      last.notes.push(note);
    } else {
      phrases.push({start: note.start, end: note.start + note.duration, notes: [note]});
    }
  }
  return phrases;
}

test('the title tune comes out of the sound worklet note for note as the headless runner plays it', async () => {
  const phrases = phrasesOf(headlessTune());
  const length = phrases.at(-1).end - phrases[0].start;
  const context = await browser.newContext();
  const tunePage = await newPage(context);
  await startPage(tunePage, url);
  // The tune and its last fade: the device stays open a little longer (0.2 s of program time).
  await tunePage.waitForFunction((count) => window.soundSamples.length >= count,
                                 Math.ceil((length + 0.05) * sampleRate));
  const samples = await tunePage.evaluate(() => window.soundSamples);
  assert.deepEqual(await tunePage.evaluate(() => window.soundNodes), ['AudioWorkletNode']);
  assert.deepEqual(tunePage.warnings, [], 'no warning (such as one for a deprecated sound node)');

  const sounds = soundsIn(samples, sampleRate / 1000);
  assert.equal(sounds.length, phrases.length, 'a stretch of sound for each phrase, parted by its rests');
  const level = loudest(samples, sounds[0].start, sounds[0].end);
  assert.ok(level > 0.1, `the tune sounds: ${level}`);
  const fade = 0.002 * sampleRate;
  const millisecond = sampleRate / 1000;
  for (const [i, phrase] of phrases.entries()) {
    const sound = sounds[i];
    // Where the phrase should begin, from the first one's start. The sound follows the
    // device's pace, which may differ from the program's clock by a ten-thousandth.
    const start = sounds[0].start + (phrase.start - phrases[0].start) * sampleRate;
    const slack = millisecond + (start - sounds[0].start) / 10000;
    assert.ok(Math.abs(sound.start - start) <= slack, `phrase ${i} starts ${(sound.start - start) / millisecond} ms from its time`);
    const duration = (phrase.end - phrase.start) * sampleRate + fade;
    assert.ok(Math.abs(sound.end - sound.start - duration) <= millisecond,
              `phrase ${i} lasts ${(sound.end - sound.start - duration) / millisecond} ms more than its notes and fade`);
    // Its edges are 2 ms fades: the first and last half millisecond stay low.
    assert.ok(loudest(samples, sound.start, sound.start + fade / 4) < level / 4, `phrase ${i} starts with a fade`);
    assert.ok(loudest(samples, sound.end - fade / 4, sound.end) < level / 4, `phrase ${i} ends with a fade`);
    for (const note of phrase.notes) {
      const middle = Math.round(sound.start + (note.start + note.duration / 2 - phrase.start) * sampleRate);
      const frequency = frequencyIn(samples, middle - 20 * millisecond, middle + 20 * millisecond);
      assert.ok(Math.abs(frequency / note.frequency - 1) < 0.002,
                `the note at ${note.start} s: ${frequency} Hz for ${note.frequency}`);
    }
  }
  assert.deepEqual(tunePage.errors, []);
  await context.close();
});

test('a game takes the keys without scrolling or moving the focus, and Escape ends it', async () => {
  await page.evaluate(() => {
    window.keysSeen = [];
    window.addEventListener('keydown', (event) => window.keysSeen.push([event.key, event.defaultPrevented]));
  });
  await press(page, 'Enter');
  await waitForChange(page, expected.menu);
  for (const key of ['ArrowLeft', 'ArrowLeft', 'Space', 'ArrowRight', 'Tab', 'ArrowDown', 'Space']) {
    await press(page, key);
    await page.waitForTimeout(350);
  }
  const seen = await page.evaluate(() => window.keysSeen);
  assert.deepEqual(seen.filter(([, prevented]) => !prevented), [], 'the page keeps its own actions from the game keys');
  assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, document.activeElement === document.body]), [0, 0, true]);

  await press(page, 'Escape');
  await waitForPicture(page, expected.end, {rows: enterRows});
  await leaveEndScreen(page, expected.end);
  await waitForPicture(page, expected.menu);
  assert.deepEqual(page.errors, []);
});

test('a changed option is stored in the browser as the headless runner writes the file', async () => {
  await press(page, 'ArrowDown');
  await press(page, 'Enter');
  await waitForPicture(page, expected.options);
  await press(page, 'ArrowDown');
  await press(page, 'ArrowRight', 2);
  await waitForPicture(page, expected.changed);
  await press(page, 'Escape');
  await waitForPicture(page, expected.menu);
  // The page writes the folder back to IndexedDB after the save, a moment later.
  assert.equal(await waitForStoredFile(page, expected.dataFile), expected.dataFile);
});

test('after a reload the changed option is kept', async () => {
  await startPage(page, url);
  await waitForPicture(page, expected.menu);
  await press(page, 'ArrowDown');
  await press(page, 'Enter');
  await waitForPicture(page, expected.kept);
  assert.deepEqual(page.errors, []);
});

test('a file renamed over one with the same time of change is kept with its new content', async () => {
  const context = await browser.newContext();
  const fresh = await newPage(context);
  await openPage(fresh, url);
  // As a save does: the target made empty and written back, then a fresh file renamed over it,
  // here both with one time of change, as when all happens within a millisecond.
  await fresh.evaluate(async () => {
    const FS = Module.FS;
    const writeBack = () => new Promise((resolve, reject) => FS.syncfs(false, (error) => (error ? reject(error) : resolve())));
    const time = Date.now();
    FS.writeFile('replaced', '');
    FS.utime('replaced', time, time);
    await writeBack();
    FS.writeFile('fresh', 'new content');
    FS.utime('fresh', time, time);
    FS.rename('fresh', 'replaced');
    await writeBack();
  });
  assert.equal(await storedFile(fresh, 'replaced'), 'new content');
  assert.equal(await storedFile(fresh, 'fresh'), null);
  assert.deepEqual(fresh.errors, []);
  await context.close();
});

let downloaded;  // the path of the replay downloaded

test('the last game\'s replay downloads and plays back to its end', async () => {
  const {file, printed, path: where} = await playLastReplay(page, 'replay');
  assert.match(file, /^\d{4}-\d\d-\d\d-\d{6}(-\d+)?\.replay$/);
  assert.match(printed, /^score 0 lines 0 level 0 time \d+\n$/);
  assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
  assert.deepEqual(page.errors, []);
  downloaded = where;
});

// The canvas as it shows now, for comparing.
function canvasNow(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    return canvas.toDataURL();
  });
}

// What the page has run so far: {frames, timers, gameCalls}.
function pageActivity(page) {
  return page.evaluate(() => ({...window.pageActivity}));
}

test('the Pause key stops the game, idle, until a key that the game does not get', async () => {
  await press(page, 'Escape');
  await waitForPicture(page, expected.menu);
  const started = Date.now();
  await press(page, 'Enter');
  await waitForChange(page, expected.menu);
  await page.waitForTimeout(1500);
  const playing = await canvasNow(page);
  await page.keyboard.press('Pause');
  await page.waitForFunction(() => document.title === 'Stakblok (paused)');
  const paused = await canvasNow(page);
  assert.notEqual(paused, playing, 'the paused picture is shown');
  await page.waitForFunction(() => Module.audioContext.state === 'suspended');

  // Idle: while paused the page runs no frame, no timer and no call into the game.
  const before = await pageActivity(page);
  assert.ok(before.gameCalls > 0 && before.timers > 0, `the probes count what the page runs: ${JSON.stringify(before)}`);
  const pause = 4000;
  await page.waitForTimeout(pause);
  assert.deepEqual(await pageActivity(page), before, 'nothing runs while paused');
  assert.equal(await canvasNow(page), paused, 'nothing moves while paused');

  // Escape resumes; had the game got it, the game would end.
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.title === 'Stakblok');
  await page.waitForTimeout(1000);
  assert.notEqual(await canvasNow(page), paused, 'the game is shown again');
  assert.ok((await differences(page, expected.end, enterRows)) > 0, 'the game goes on');
  await press(page, 'Escape');
  await waitForPicture(page, expected.end, {rows: enterRows});
  const played = (Date.now() - started) / 1000;

  // The game's clock stood still while paused: its time is that of the game less the pause.
  // Its replay is kept once the end screen has been left.
  await leaveEndScreen(page, expected.end);
  await waitForPicture(page, expected.menu);
  const replayed = await playLastReplay(page, 'paused');
  downloaded = replayed.path;
  const time = replayedSeconds(replayed.printed);
  assert.ok(time >= 2 && time <= played - pause / 1000, `the game lasted ${time} s of ${played} s`);
  assert.deepEqual(page.errors, []);
});

test('a replay opened in the page plays back to the headless runner\'s last picture, the viewer\'s keys its own', async () => {
  const folder = path.dirname(downloaded);
  execFileSync(headlessRunner, ['--replay', downloaded, '--screenshot', 'replayed.png'], {cwd: folder});
  const last = picture(folder, 'replayed.png');
  await page.setInputFiles('#replay-file', downloaded);
  await waitForChange(page, expected.menu);
  // The speed keys: had the replayed program got them, it would go another way.
  await press(page, '+', 3);
  await waitForPicture(page, last);
  // The last picture stays until Escape; then one click plays.
  const ended = overlayShown(page, 'The replay has ended. [Play]');
  await press(page, 'Escape');
  await ended;
  const playing = overlayShown(page, '');
  await page.getByRole('button', {name: 'Play', exact: true}).click();
  await playing;
  await waitForPicture(page, expected.menu);
  // A file that is no replay is said to be one that cannot be played.
  const refused = overlayShown(page, 'This replay could not be played: it is damaged, of another version, or does not play back the same. [Play]');
  await page.setInputFiles('#replay-file', {name: 'notes.replay', mimeType: 'text/plain', buffer: Buffer.from('no replay\n')});
  await refused;
  await page.getByRole('button', {name: 'Play', exact: true}).click();
  await waitForPicture(page, expected.menu);
  assert.deepEqual(page.errors, []);
});

// In the page, before its own scripts: one standard controller, its buttons pressed as
// window.padButtons says, connected by window.connectPad() and taken away by
// window.disconnectPad().
function installFakePad() {
  window.padButtons = new Set();
  let connected = false;
  const pad = () => ({index: 0, mapping: 'standard', buttons: Array.from({length: 17}, (_, i) => ({pressed: window.padButtons.has(i)}))});
  navigator.getGamepads = () => (connected ? [pad()] : []);
  window.connectPad = () => {
    connected = true;
    window.dispatchEvent(new Event('gamepadconnected'));
  };
  window.disconnectPad = () => {
    connected = false;
  };
}

test('a game controller gives the desktop\'s keys, its D-pad repeating, and is read only while connected', async () => {
  const context = await browser.newContext();
  const padPage = await newPage(context);
  await padPage.addInitScript(installFakePad);
  await startPage(padPage, url);
  await noteKeysSent(padPage);
  await padPage.evaluate(() => window.connectPad());
  const buttons = (pressed) => padPage.evaluate((pressed) => (window.padButtons = new Set(pressed)), pressed);
  for (const button of [9, 8, 0, 1]) {
    await buttons([button]);
    await padPage.waitForTimeout(200);
    await buttons([]);
    await padPage.waitForTimeout(200);
  }
  await buttons([14]);
  await padPage.waitForTimeout(1000);
  await buttons([]);
  await padPage.waitForTimeout(200);
  const sent = await keysSent(padPage);
  assert.deepEqual(sent.slice(0, 4).map(([key]) => key), ['Enter', 'Escape', ' ', 'Tab']);
  assertRepeats(sent.slice(4), 'ArrowLeft', 250, 33);
  // Taken away, the controller is no longer read.
  await padPage.evaluate(() => window.disconnectPad());
  await padPage.waitForTimeout(200);
  const frames = await padPage.evaluate(() => window.pageActivity.frames);
  await padPage.waitForTimeout(500);
  assert.equal(await padPage.evaluate(() => window.pageActivity.frames), frames, 'no frame runs without a controller');
  assert.deepEqual(padPage.errors, []);
  await context.close();
});
