// The browser game in Chromium, served from this machine: it starts, with its title tune
// sounding, on the first action that lets a page sound; its typed main menu is the headless
// runner's picture to the pixel; a game takes the keys without the page scrolling or losing
// focus; a changed option is stored in the browser in the settings file's own format and kept
// across a reload.
//
//   STAKBLOK_SITE=build/web/site STAKBLOK_HEADLESS=.../stakblok-headless node --test
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {dataFileIn, enterRows, launchBrowser, leaveEndScreen, newPage, overlayShown, picture,
        press, removeWorkFolder, runHeadless, serve, startPage, waitForChange, waitForPicture,
        waitForStoredFile} from './browser_helpers.mjs';

let server;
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

before(async () => {
  expected = headlessPictures();
  assert.notDeepEqual(expected.changed.rgba, expected.options.rgba, 'the options screen shows the change');
  assert.notDeepEqual(expected.kept.rgba, expected.options.rgba, 'the next start shows the kept level');
  assert.match(expected.dataFile, /^ 2 , 2 , 0 , 10 ,.*\r\n$/, 'level 2, the other options as they were');
  ({server, url} = await serve());
  browser = await launchBrowser();
  page = await newPage(await browser.newContext({viewport: {width: 960, height: 720}}));
});

after(async () => {
  await browser?.close();
  server?.close();
  removeWorkFolder();
});

test('a modifier alone does not start the game; the next key does, and the title tune sounds', async () => {
  const startShown = overlayShown(page, 'Press a key or tap to start');
  await page.goto(url);
  await startShown;
  // Nothing is evaluated in the page before these keys: that would count as an action.
  const started = overlayShown(page, '');
  await page.keyboard.press('Shift');
  await page.keyboard.press('Control');
  const early = await Promise.race([started.then(() => true), page.waitForTimeout(1000).then(() => false)]);
  assert.equal(early, false, 'a modifier, which lets no page sound, leaves the start message');
  await page.keyboard.press('Enter');
  await started;
  await page.waitForFunction(() => Module.audioContext.state === 'running');
  await page.waitForFunction(() => window.soundPeak > 0.05, null, {timeout: 5000});
  // A browser may keep the sound suspended until an action: any key resumes it.
  await page.evaluate(() => Module.audioContext.suspend());
  await page.keyboard.press('x');
  await page.waitForFunction(() => Module.audioContext.state === 'running', null, {timeout: 5000});
  await waitForPicture(page, expected.menu);
  // Once the tune has ended the sound stops, so that a waiting page costs nothing.
  await page.waitForFunction(() => Module.audioContext.state === 'suspended', null, {timeout: 20000});
  assert.deepEqual(page.errors, []);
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
