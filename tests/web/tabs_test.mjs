// The browser game in two tabs, and in a hidden one: a second tab waits for the player to take
// the game over, then reads the record the first one set instead of writing back the one it
// read earlier, and the first one takes it back with one click; hiding a tab pauses its
// program, clock, falls, typing and sound, as the Pause key does, and it stays paused once
// shown until a key, which the program does not get.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {dataFileIn, differences, enterRows, leaveEndScreen, lowRecordOf, newPage, openPage, overlayShown,
        pageWithDataFile, picture, playLastReplay, press, replayedSeconds, runHeadless, useSiteInBrowser,
        waitForPicture, waitForStoredFile} from './browser_helpers.mjs';

let url;
let browser;
let defaults;  // the settings file of a first start
let lowRecord;  // one whose record any locked piece beats, with the sound off

useSiteInBrowser((site) => {
  defaults = dataFileIn(runHeadless('defaults', ['wait 3']));
  lowRecord = lowRecordOf(defaults);
  ({url, browser} = site);
});

// The pictures the headless runner shows with `file`: the typed menu and the record screen.
function menuAndRecord(name, file) {
  const folder = runHeadless(name, ['wait 10', 'shot menu.png', 'key Down 3', 'key Enter', 'wait 5', 'shot record.png'], file);
  return {menu: picture(folder, 'menu.png'), record: picture(folder, 'record.png')};
}

function canvasPixels(page) {
  return page.evaluate(() => document.getElementById('screen').toDataURL());
}

// Headless Chromium keeps every page visible: the page is told it is hidden or shown as the
// browser would tell it.
function setHidden(page, hidden) {
  return page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', {value: hidden, configurable: true});
    Object.defineProperty(document, 'visibilityState', {value: hidden ? 'hidden' : 'visible', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('a second tab takes over only when asked, and then shows the record the first one set', async () => {
  const context = await browser.newContext({viewport: {width: 640, height: 480}});
  const first = await pageWithDataFile(context, url, lowRecord);
  const before = menuAndRecord('low record', lowRecord);
  await openPage(first, url);
  await first.keyboard.press('Enter');
  await waitForPicture(first, before.menu);

  const second = await newPage(context);
  const asked = overlayShown(second, 'Stakblok is open in another tab. [Play here]');
  await second.goto(url);
  await asked;

  // The first tab sets a record: pieces dropped, Escape, Enter, a name.
  await press(first, 'Enter');
  for (let i = 0; i < 60; ++i) await first.keyboard.press('ArrowDown');
  await first.waitForTimeout(500);
  await press(first, 'Escape', 3);
  await press(first, 'Enter');
  await first.waitForTimeout(4000);
  await first.keyboard.type('Ann');
  await press(first, 'Enter');
  const record = await waitForStoredFile(first, (text) => text?.split(',')[7] === 'Ann');
  assert.match(record, /^ 0 , 1 , 0 , 10 , [1-9]\d* ,.*,Ann,/);

  const gaveUp = overlayShown(first, 'Stakblok is now open in another tab. [Play here]');
  const playing = overlayShown(second, '');
  await second.getByRole('button', {name: 'Play here'}).click();
  await gaveUp;
  await playing;
  const after = menuAndRecord('record set', record);
  await waitForPicture(second, after.menu);
  assert.equal(await waitForStoredFile(second, record), record, 'the second tab keeps the record');
  await press(second, 'ArrowDown', 3);
  await press(second, 'Enter');
  await waitForPicture(second, after.record);

  // One click takes the game back, the button having the focus, and the game starts at once.
  assert.equal(await first.evaluate(() => document.activeElement.textContent), 'Play here');
  const back = overlayShown(first, '');
  await first.getByRole('button', {name: 'Play here'}).click();
  await back;
  await waitForPicture(first, after.menu);
  assert.deepEqual([...first.errors, ...second.errors], []);
  await context.close();
});

// Hides the page for `millis`, then shows it again: it is paused from the moment it is hidden,
// title, picture and sound, and still is once shown; resolves to the paused picture.
async function hideAndShow(page, millis) {
  const shownAt = await canvasPixels(page);
  await setHidden(page, true);
  await page.waitForFunction(() => document.title === 'Stakblok (paused)');
  await page.waitForFunction(() => Module.audioContext.state === 'suspended');
  const paused = await canvasPixels(page);
  assert.notEqual(paused, shownAt, 'the paused picture is shown');
  await page.waitForTimeout(millis);
  await setHidden(page, false);
  await page.waitForTimeout(1000);
  assert.equal(await canvasPixels(page), paused, 'nothing moves, hidden or shown again');
  assert.deepEqual(await page.evaluate(() => [document.title, Module.audioContext.state]),
                   ['Stakblok (paused)', 'suspended']);
  return paused;
}

test('a hidden tab pauses, and stays paused once shown until a key that the program does not get', async () => {
  const context = await browser.newContext({viewport: {width: 640, height: 480}});
  const page = await newPage(context);
  const {menu} = menuAndRecord('defaults', defaults);
  const end = picture(runHeadless('game', ['wait 10', 'key Enter', 'wait 6', 'key Escape', 'wait 8', 'shot end.png']),
                      'end.png');
  await openPage(page, url);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => Module.audioContext.state === 'running');
  await page.waitForTimeout(1000);

  // The menu is being typed, one letter a clock step, while the title tune plays. Escape
  // resumes; had the menu got it, the program would end.
  await hideAndShow(page, 3000);
  await press(page, 'Escape');
  await page.waitForFunction(() => document.title === 'Stakblok');
  await waitForPicture(page, menu);

  // In a game the piece stops falling and the seconds stop counting; Escape resumes, and the
  // game goes on.
  const started = Date.now();
  await press(page, 'Enter');
  await page.waitForTimeout(1500);
  const hidden = 5000;
  const paused = await hideAndShow(page, hidden);
  await press(page, 'Escape');
  await page.waitForFunction(() => document.title === 'Stakblok');
  await page.waitForTimeout(1000);
  assert.notEqual(await canvasPixels(page), paused, 'the game is shown again');
  assert.ok((await differences(page, end, enterRows)) > 0, 'the game goes on');
  await press(page, 'Escape');
  await waitForPicture(page, end, {rows: enterRows});
  const played = (Date.now() - started) / 1000;

  // The game's clock stood still while hidden and after: its time is that of the game less it.
  // Its replay is kept once the end screen has been left.
  await leaveEndScreen(page, end);
  await waitForPicture(page, menu);
  const time = replayedSeconds((await playLastReplay(page, 'hidden')).printed);
  assert.ok(time >= 2 && time <= played - hidden / 1000 - 1, `the game lasted ${time} s of ${played} s`);
  assert.deepEqual(page.errors, []);
  await context.close();
});
