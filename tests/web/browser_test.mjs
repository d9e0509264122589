// The browser game in Chromium, served from this machine: its typed main menu is the headless
// runner's picture to the pixel, a game takes the keys without the page scrolling or losing
// focus, a changed option is stored in the browser in the settings file's own format and
// kept across a reload, and the game's replay downloads and plays back.
//
//   STAKBLOK_SITE=build/web/site STAKBLOK_HEADLESS=.../stakblok-headless node --test
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {chromium} from 'playwright-core';

import {serveFolder} from '../../web/serve.mjs';
import {readPalettePng} from './png.mjs';

const site = process.env.STAKBLOK_SITE;
const headlessRunner = process.env.STAKBLOK_HEADLESS;
const browserPath = process.env.STAKBLOK_CHROMIUM || '/usr/bin/chromium';
// Text row 23, where the end of a game asks for Enter.
const enterRows = [176, 184];

const workFolder = mkdtempSync(path.join(os.tmpdir(), 'stakblok-web-'));
let server;
let browser;
let page;
let url;
let pageErrors = [];
let expected;  // the headless runner's pictures and file

// Runs the headless runner on a script in a folder of that name (made when missing, kept with
// its settings file for the next run); returns that folder.
function runHeadless(name, script) {
  const folder = path.join(workFolder, name);
  execFileSync('mkdir', ['-p', folder]);
  writeFileSync(path.join(folder, 'script.txt'), script.join('\n') + '\n');
  execFileSync(headlessRunner, ['--script', 'script.txt'], {cwd: folder});
  return folder;
}

function headlessPictures() {
  const options = runHeadless('options', [
    'wait 10', 'shot menu.png',
    'key Down', 'key Enter', 'wait 5', 'shot options.png',
    // From "Default", where the options screen starts, Down goes round to the level.
    'key Down', 'key Right 2', 'wait 1', 'shot changed.png',
    'key Escape', 'wait 5',
  ]);
  const dataFile = readFileSync(path.join(options, 'stakblok.dat'), 'latin1');
  // The next start finds the changed level in the file.
  runHeadless('options', ['wait 10', 'key Down', 'key Enter', 'wait 5', 'shot kept.png']);
  const game = runHeadless('game', ['wait 10', 'key Enter', 'wait 6', 'key Escape', 'wait 8', 'shot end.png']);
  return {
    menu: readPalettePng(path.join(options, 'menu.png')),
    options: readPalettePng(path.join(options, 'options.png')),
    changed: readPalettePng(path.join(options, 'changed.png')),
    dataFile,
    kept: readPalettePng(path.join(options, 'kept.png')),
    end: readPalettePng(path.join(game, 'end.png')),
  };
}

// In the page: how many pixels of the canvas rows [first, end) differ from `rgba` (base64,
// the whole 320 x 200 picture).
function installCanvasCheck() {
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
}

function pictureArgument(picture, rows) {
  return {rgba: Buffer.from(picture.rgba).toString('base64'), rows};
}

function differences(picture, rows = [0, 200]) {
  return page.evaluate((argument) => window.canvasDifferences(argument), pictureArgument(picture, rows));
}

// Waits until the canvas rows show `picture`; fails with the number of pixels still differing.
async function waitForPicture(picture, {rows = [0, 200], timeout = 20000} = {}) {
  try {
    await page.waitForFunction((argument) => window.canvasDifferences(argument) === 0,
                               pictureArgument(picture, rows), {polling: 100, timeout});
  } catch {
    assert.fail(`after ${timeout} ms the canvas still differs in ${await differences(picture, rows)} pixels`);
  }
}

// Opens the page (again) and passes its start overlay with a key.
async function startPage() {
  await page.goto(url);
  await page.getByText('Press a key to start').waitFor();
  await page.keyboard.press('Shift');
  await page.locator('#overlay').waitFor({state: 'hidden'});
}

async function press(key, times = 1) {
  for (let i = 0; i < times; ++i) {
    await page.keyboard.press(key);
    await page.waitForTimeout(150);
  }
}

// The settings file as the browser keeps it, in IndexedDB (read back as the page does).
function storedDataFile() {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const opening = indexedDB.open('/stakblok');
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const reading = opening.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/stakblok/stakblok.dat');
      reading.onerror = () => reject(reading.error);
      reading.onsuccess = () => {
        opening.result.close();
        resolve(reading.result ? String.fromCharCode(...reading.result.contents) : null);
      };
    };
  }));
}

before(async () => {
  assert.ok(site && headlessRunner, 'STAKBLOK_SITE and STAKBLOK_HEADLESS name the site and the runner');
  expected = headlessPictures();
  assert.notDeepEqual(expected.changed.rgba, expected.options.rgba, 'the options screen shows the change');
  assert.notDeepEqual(expected.kept.rgba, expected.options.rgba, 'the next start shows the kept level');
  assert.match(expected.dataFile, /^ 2 , 2 , 0 , 10 ,.*\r\n$/, 'level 2, the other options as they were');
  server = await serveFolder(site);
  url = `http://127.0.0.1:${server.address().port}/`;
  const args = process.getuid() === 0 ? ['--no-sandbox'] : [];
  browser = await chromium.launch({executablePath: browserPath, args});
  page = await browser.newPage({viewport: {width: 960, height: 720}});
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.addInitScript(installCanvasCheck);
});

after(async () => {
  await browser?.close();
  server?.close();
  rmSync(workFolder, {recursive: true, force: true});
});

test('the typed main menu is the headless runner\'s picture, with the title tune sounding', async () => {
  await startPage();
  await page.waitForFunction(() => Module.audioContext && Module.audioContext.state === 'running');
  await waitForPicture(expected.menu);
  // Once the tune has ended the sound stops, so that a waiting page costs nothing.
  await page.waitForFunction(() => Module.audioContext.state === 'suspended', null, {timeout: 20000});
  assert.deepEqual(pageErrors, []);
});

test('a game takes the keys without scrolling or moving the focus, and Escape ends it', async () => {
  await page.evaluate(() => {
    window.keysSeen = [];
    window.addEventListener('keydown', (event) => window.keysSeen.push([event.key, event.defaultPrevented]));
  });
  await press('Enter');
  await page.waitForFunction(
      (argument) => window.canvasDifferences(argument) > 1000, pictureArgument(expected.menu, [0, 200]));
  for (const key of ['ArrowLeft', 'ArrowLeft', 'Space', 'ArrowRight', 'Tab', 'ArrowDown', 'Space']) {
    await press(key);
    await page.waitForTimeout(350);
  }
  const seen = await page.evaluate(() => window.keysSeen);
  assert.deepEqual(seen.filter(([, prevented]) => !prevented), [], 'the page keeps its own actions from the game keys');
  assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, document.activeElement === document.body]), [0, 0, true]);

  await press('Escape');
  await waitForPicture(expected.end, {rows: enterRows});
  // Enter counts once the verdict tune has ended: press until the end screen goes.
  for (let tries = 0; tries < 20 && (await differences(expected.end, enterRows)) === 0; ++tries) {
    await press('Enter');
    await page.waitForTimeout(1000);
  }
  await waitForPicture(expected.menu);
  assert.deepEqual(pageErrors, []);
});

test('a changed option is stored in the browser as the headless runner writes the file', async () => {
  await press('ArrowDown');
  await press('Enter');
  await waitForPicture(expected.options);
  await press('ArrowDown');
  await press('ArrowRight', 2);
  await waitForPicture(expected.changed);
  await press('Escape');
  await waitForPicture(expected.menu);
  // The page writes the folder back to IndexedDB after the save, a moment later.
  let stored = await storedDataFile();
  for (const deadline = Date.now() + 10000; stored !== expected.dataFile && Date.now() < deadline;) {
    await page.waitForTimeout(200);
    stored = await storedDataFile();
  }
  assert.equal(stored, expected.dataFile);
});

test('after a reload the changed option is kept', async () => {
  await startPage();
  await waitForPicture(expected.menu);
  await press('ArrowDown');
  await press('Enter');
  await waitForPicture(expected.kept);
  assert.deepEqual(pageErrors, []);
});

test('the last game\'s replay downloads and plays back to its end', async () => {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#last-replay')]);
  assert.match(download.suggestedFilename(), /^\d{4}-\d\d-\d\d-\d{6}(-\d+)?\.replay$/);
  const folder = path.join(workFolder, 'replay');
  execFileSync('mkdir', ['-p', folder]);
  const file = path.join(folder, download.suggestedFilename());
  await download.saveAs(file);
  const printed = execFileSync(headlessRunner, ['--replay', file], {cwd: folder}).toString();
  assert.match(printed, /^score 0 lines 0 level 0 time \d+\n$/);
  assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
  assert.deepEqual(pageErrors, []);
});
