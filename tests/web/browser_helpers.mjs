// What the browser tests share: the served site, Chromium, the headless runner's pictures, and
// ways to look at the page without acting in it as a player would not.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {after, before} from 'node:test';

import {chromium} from 'playwright-core';

import {serveFolder} from '../../web/serve.mjs';
import {readPalettePng} from './png.mjs';

export const site = process.env.STAKBLOK_SITE;
export const headlessRunner = process.env.STAKBLOK_HEADLESS;
const browserPath = process.env.STAKBLOK_CHROMIUM || '/usr/bin/chromium';
assert.ok(site && headlessRunner, 'STAKBLOK_SITE and STAKBLOK_HEADLESS name the site and the runner');

// Text row 23, where the end of a game asks for Enter.
export const enterRows = [176, 184];

// How long a wait for the page may last. It guards against a hang only, so it is wide: a page
// on a machine under load may take many times its usual time.
export const hangMillis = 60000;

// A folder of its own for each test file, removed by removeWorkFolder().
export const workFolder = mkdtempSync(path.join(os.tmpdir(), 'stakblok-web-'));

export function removeWorkFolder() {
  rmSync(workFolder, {recursive: true, force: true});
}

// Runs the headless runner on a script in a folder of that name (made when missing, kept with
// its settings file for the next run), with more command-line `options`; returns that folder.
export function runHeadless(name, script, dataFile = null, options = []) {
  const folder = path.join(workFolder, name);
  mkdirSync(folder, {recursive: true});
  if (dataFile !== null) writeFileSync(path.join(folder, 'stakblok.dat'), dataFile, 'latin1');
  writeFileSync(path.join(folder, 'script.txt'), script.join('\n') + '\n');
  execFileSync(headlessRunner, ['--script', 'script.txt', ...options], {cwd: folder});
  return folder;
}

export function picture(folder, name) {
  return readPalettePng(path.join(folder, name));
}

export function dataFileIn(folder) {
  return readFileSync(path.join(folder, 'stakblok.dat'), 'latin1');
}

// Downloads the last game's replay through the page's link into the folder `name` and runs it
// with the headless runner; resolves to {file: its name, printed: what the runner printed,
// path: where it is}.
export async function playLastReplay(page, name) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#last-replay')]);
  const folder = path.join(workFolder, name);
  mkdirSync(folder, {recursive: true});
  const file = path.join(folder, download.suggestedFilename());
  await download.saveAs(file);
  const printed = execFileSync(headlessRunner, ['--replay', file], {cwd: folder}).toString();
  return {file: download.suggestedFilename(), printed, path: file};
}

// The game time in seconds that the headless runner printed for a replay.
export function replayedSeconds(printed) {
  return Number(/ time (\d+)\n$/.exec(printed)[1]);
}

// The settings file `defaults` with the sound off and a record of 0 points, which any game with
// a piece locked beats.
export function lowRecordOf(defaults) {
  return defaults.replace(/^ 0 , 2 ,((?:[^,]*,){2})[^,]*,/, ' 0 , 1 ,$1 0 ,');
}

// Serves `folder` (the site by default); resolves to {server, url}.
export async function serve(folder = site) {
  const server = await serveFolder(folder);
  return {server, url: `http://127.0.0.1:${server.address().port}/`};
}

export function launchBrowser() {
  const args = process.getuid() === 0 ? ['--no-sandbox'] : [];
  return chromium.launch({executablePath: browserPath, args});
}

// Serves the site and starts Chromium before the tests of the file, then calls `setUp` (the
// file's own preparations) with {url, browser}, and stops both (and removes the work folder)
// after the tests.
export function useSiteInBrowser(setUp = () => {}) {
  const shared = {};
  before(async () => {
    ({server: shared.server, url: shared.url} = await serve());
    shared.browser = await launchBrowser();
    await setUp(shared);
  });
  after(async () => {
    await shared.browser?.close();
    shared.server?.close();
    removeWorkFolder();
  });
  return shared;
}

// In the page, before its own scripts: a check of the canvas against a picture, probes of what
// reaches the sound output and of the samples handed to the sound device, and a console line for every message the page shows, so that a
// test can wait for the start message without evaluating anything in the page (which would
// count as the player's action).
function installPageProbes() {
  // What the page runs: animation frames, timer callbacks, and calls into the game's code (its
  // WebAssembly exports, which every wake-up of the program goes through). The probes' own
  // timers are not counted.
  const activity = {frames: 0, timers: 0, gameCalls: 0};
  window.pageActivity = activity;
  const counted = (count, callback) => (typeof callback !== 'function' ? callback : (...args) => {
    ++activity[count];
    return callback(...args);
  });
  const own = {setTimeout: window.setTimeout.bind(window), setInterval: window.setInterval.bind(window)};
  const frame = window.requestAnimationFrame.bind(window);
  window.setTimeout = (callback, ...rest) => own.setTimeout(counted('timers', callback), ...rest);
  window.setInterval = (callback, ...rest) => own.setInterval(counted('timers', callback), ...rest);
  window.requestAnimationFrame = (callback) => frame(counted('frames', callback));
  const countCalls = (instance) => {
    const exports = {};
    for (const [name, value] of Object.entries(instance.exports)) exports[name] = counted('gameCalls', value);
    Object.defineProperty(instance, 'exports', {value: exports});
    return instance;
  };
  const withCountedCalls = (made) => {
    if (made instanceof WebAssembly.Instance) return countCalls(made);
    countCalls(made.instance);
    return made;
  };
  const [instantiate, instantiateStreaming] = [WebAssembly.instantiate, WebAssembly.instantiateStreaming];
  WebAssembly.instantiate = (...args) => instantiate(...args).then(withCountedCalls);
  WebAssembly.instantiateStreaming = (...args) => instantiateStreaming(...args).then(withCountedCalls);

  // How many pixels of the canvas rows [first, end) differ from `rgba` (base64, the whole 320 x
  // 200 picture).
  window.canvasDifferences = ({rgba, rows: [first, end]}) => {
    const canvas = document.getElementById('screen');
    const shown = canvas.getContext('2d').getImageData(0, first, 320, end - first).data;
    const wanted = Uint8Array.from(atob(rgba), (c) => c.charCodeAt(0)).subarray(first * 1280, end * 1280);
    let differing = 0;
    for (let i = 0; i < shown.length; i += 4) {
      if (shown[i] !== wanted[i] || shown[i + 1] !== wanted[i + 1] || shown[i + 2] !== wanted[i + 2]) {
        ++differing;
      }
    }
    return differing;
  };
  // The loudest sample that has reached the speakers, through an analyser beside them (read by
  // the context's probeTimer), and the kinds of node that play into them.
  window.soundPeak = 0;
  window.soundNodes = [];
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function(target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      window.soundNodes.push(this.constructor.name);
      const context = target.context;
      if (!context.probe) {
        context.probe = context.createAnalyser();
        context.probe.fftSize = 2048;
        const samples = new Float32Array(2048);
        context.probeTimer = own.setInterval(() => {
          context.probe.getFloatTimeDomainData(samples);
          for (const sample of samples) window.soundPeak = Math.max(window.soundPeak, Math.abs(sample));
        }, 20);
      }
      connect.call(this, context.probe);
    }
    return connect.call(this, target, ...rest);
  };
  // The samples the page hands to its sound device (a worklet, through its port), in order: the
  // first minute of them.
  window.soundSamples = [];
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function(message, ...rest) {
    if (message instanceof Float32Array && window.soundSamples.length < 60 * 48000) {
      window.soundSamples.push(...message);
    }
    return post.call(this, message, ...rest);
  };
  // The page's layout shifts, summed as browsers score them (the cumulative layout shift).
  window.layoutShift = 0;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.layoutShift += entry.value;
  }).observe({type: 'layout-shift', buffered: true});
  document.addEventListener('DOMContentLoaded', () => {
    const overlay = document.getElementById('overlay');
    if (!overlay) return;  // not the game's page
    const [message, button] = [document.getElementById('message'), document.getElementById('action')];
    const shown = () => message.textContent + (button.hidden ? '' : ` [${button.textContent}]`);
    const report = () => console.log(`overlay: ${overlay.hidden ? '' : shown()}`);
    new MutationObserver(report).observe(overlay, {subtree: true, childList: true, characterData: true, attributes: true});
    report();
  });
}

// A new page with the probes, recording its errors in page.errors and its console's warnings
// and errors in page.warnings.
export async function newPage(context) {
  const page = await context.newPage();
  page.errors = [];
  page.warnings = [];
  page.setDefaultTimeout(hangMillis);
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('console', (message) => {
    // The canvas check's own readbacks draw a hint about the canvas's reading speed.
    const ownHint = message.text().startsWith('Canvas2D: Multiple readback operations');
    if (['warning', 'error'].includes(message.type()) && !ownHint) page.warnings.push(message.text());
  });
  await page.addInitScript(installPageProbes);
  return page;
}

// Waits for the page to show `text` over the picture ('' for nothing shown; a button's label
// follows in brackets), without evaluating anything in it.
export function overlayShown(page, text) {
  return page.waitForEvent('console', {predicate: (message) => message.text() === `overlay: ${text}`});
}

function pictureArgument(picture, rows) {
  return {rgba: Buffer.from(picture.rgba).toString('base64'), rows};
}

export function differences(page, picture, rows = [0, 200]) {
  return page.evaluate((argument) => window.canvasDifferences(argument), pictureArgument(picture, rows));
}

// Waits until the canvas rows show `picture`; fails with the number of pixels still differing.
export async function waitForPicture(page, picture, {rows = [0, 200], timeout = hangMillis} = {}) {
  try {
    await page.waitForFunction((argument) => window.canvasDifferences(argument) === 0,
                               pictureArgument(picture, rows), {polling: 100, timeout});
  } catch {
    assert.fail(`after ${timeout} ms the canvas still differs in ${await differences(page, picture, rows)} pixels`);
  }
}

// Waits until the canvas no longer shows `picture` in most of its pixels.
export function waitForChange(page, picture) {
  return page.waitForFunction((argument) => window.canvasDifferences(argument) > 1000, pictureArgument(picture, [0, 200]));
}

export async function press(page, key, times = 1) {
  for (let i = 0; i < times; ++i) {
    await page.keyboard.press(key);
    await page.waitForTimeout(150);
  }
}

// Opens `url` and waits for its start message, evaluating nothing in the page (which would
// count as the player's action).
export async function openPage(page, url) {
  const shown = overlayShown(page, 'Press a key or tap to start');
  await page.goto(url);
  await shown;
}

// Opens `url` and passes its start message with `start` (a key by default), as a player would.
export async function startPage(page, url, start = () => page.keyboard.press('Enter')) {
  await openPage(page, url);
  const hidden = overlayShown(page, '');
  await start();
  await hidden;
}

// A new page of `context` that finds `text` kept as its settings file.
export async function pageWithDataFile(context, url, text) {
  const page = await newPage(context);
  await page.goto(url + 'stakblok-16.png');
  await storeDataFile(page, text);
  return page;
}

// Presses Enter (or taps it, with `enter`) until the end of a game's screen has gone: Enter
// counts only once the verdict tune has ended.
export async function leaveEndScreen(page, endPicture, enter = () => page.keyboard.press('Enter')) {
  for (let tries = 0; tries < 20 && (await differences(page, endPicture, enterRows)) === 0; ++tries) {
    await enter();
    await page.waitForTimeout(1000);
  }
}

// From now on, notes in the page every key sent to the program through Module.pressKey (by the
// touch keys and the controllers), with its time; keysSent() reads them as [key, millis].
export function noteKeysSent(page) {
  return page.evaluate(() => {
    window.keysSent = [];
    const send = Module.pressKey;
    Module.pressKey = (key) => {
      window.keysSent.push([key, performance.now()]);
      send(key);
    };
  });
}

export function keysSent(page) {
  return page.evaluate(() => window.keysSent);
}

// Checks that `presses` ([key, millis]) are at least three of `key` held: the first repeat
// `delay` ms after the press at the earliest, the next ones `interval` ms apart at least.
export function assertRepeats(presses, key, delay, interval) {
  assert.ok(presses.length >= 3 && presses.every(([sent]) => sent === key), `${key} held repeats: ${presses.length}`);
  presses.slice(1).forEach(([, at], i) => {
    const gap = at - presses[i][1];
    assert.ok(gap >= (i === 0 ? delay : interval) - 1, `repeat ${i + 1} came ${gap} ms after the one before`);
  });
}

// In the page: reads the file `key` of the page's kept folder in IndexedDB (resolving to its
// text, or null when there is none) or, when `text` is given, writes it there as a save of the
// page does.
function inKeptFolder({mode, text, key}) {
  return new Promise((resolve, reject) => {
    const opening = indexedDB.open('/stakblok', 21);
    opening.onupgradeneeded = () => {
      const store = opening.result.createObjectStore('FILE_DATA');
      store.createIndex('timestamp', 'timestamp', {unique: false});
    };
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const store = opening.result.transaction('FILE_DATA', mode).objectStore('FILE_DATA');
      const request = text === null ?
          store.get(key) :
          store.put({timestamp: new Date(), mode: 0o100644, contents: Uint8Array.from(text, (c) => c.charCodeAt(0))}, key);
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        opening.result.close();
        if (text !== null || !request.result) {
          resolve(null);
          return;
        }
        // The file system may keep the bytes as signed ones.
        resolve(String.fromCharCode(...Array.from(request.result.contents, (byte) => byte & 0xff)));
      };
    };
  });
}

// The file `name` of the kept folder as the browser keeps it (null when there is none).
export function storedFile(page, name) {
  return page.evaluate(inKeptFolder, {mode: 'readonly', text: null, key: `/stakblok/${name}`});
}

// The settings file as the browser keeps it (null when there is none).
export function storedDataFile(page) {
  return storedFile(page, 'stakblok.dat');
}

// Keeps `text` as the settings file, as a save of the page would; the page must be at the
// site's address and the program not running.
export function storeDataFile(page, text) {
  return page.evaluate(inKeptFolder, {mode: 'readwrite', text, key: '/stakblok/stakblok.dat'});
}

// Waits until the kept settings file is `wanted` (a text, or a test of the text); resolves to
// what it was last.
export async function waitForStoredFile(page, wanted, timeout = hangMillis) {
  const isWanted = typeof wanted === 'function' ? wanted : (text) => text === wanted;
  let stored = await storedDataFile(page);
  for (const deadline = Date.now() + timeout; !isWanted(stored) && Date.now() < deadline;) {
    await page.waitForTimeout(200);
    stored = await storedDataFile(page);
  }
  return stored;
}
