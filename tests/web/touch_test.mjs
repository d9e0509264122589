// The browser game on a touch screen (Chromium's touch emulation), upright and on its side: the
// page is laid out for the on-screen keys from the start (nothing moves once they work); the
// keys stand below or beside the picture, which takes the height on its side, are named by what
// they do, are large enough for a thumb and repeat while held; a whole game, a pause and a new
// record's name are played by taps alone, the name through a text field below the game's
// prompt, typed by the device's keyboard or by a real one alike; the page zooms but play does
// not; and it goes fullscreen. Without a touch screen there are no keys.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {assertRepeats, dataFileIn, keysSent, lowRecordOf, newPage, noteKeysSent, openPage, overlayShown,
        pageWithDataFile, picture, runHeadless, useSiteInBrowser, waitForPicture,
        waitForStoredFile} from './browser_helpers.mjs';

const keyNames = ['Left', 'Right', 'Up', 'Drop', 'Turn clockwise', 'Turn counter-clockwise', 'Enter', 'Escape', 'Pause'];
const orientations = [
  {name: 'upright', where: 'below', viewport: {width: 390, height: 844}},
  {name: 'on its side', where: 'beside', viewport: {width: 844, height: 390}},
  {name: 'on its side, narrow', where: 'beside', viewport: {width: 664, height: 390}},
];

let url;
let browser;
// A settings file whose record any game with a piece locked beats, with the sound off so that
// a game starts at once and its end takes Enter at once.
let lowRecord;
let menu;  // the typed main menu

useSiteInBrowser((site) => {
  const folder = runHeadless('defaults', ['wait 3']);
  lowRecord = lowRecordOf(dataFileIn(folder));
  assert.match(lowRecord, /^ 0 , 1 , 0 , 10 , 0 , 191 ,/);
  menu = picture(runHeadless('low record', ['wait 10', 'shot menu.png'], lowRecord), 'menu.png');
  ({url, browser} = site);
});

function box(page, name) {
  return page.getByRole('button', {name, exact: true}).boundingBox();
}

function overlaps(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Where the picture and the keys are.
async function layout(page) {
  const boxes = {screen: await page.locator('#screen').boundingBox()};
  for (const key of keyNames) boxes[key] = await box(page, key);
  return boxes;
}

// Holds a finger on the key `name` for `millis`.
async function hold(page, client, name, millis) {
  const {x, y, width, height} = await box(page, name);
  const touchPoints = [{x: x + width / 2, y: y + height / 2}];
  await client.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints});
  await page.waitForTimeout(millis);
  await client.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
}

async function tap(page, name, times = 1) {
  for (let i = 0; i < times; ++i) {
    await page.getByRole('button', {name, exact: true}).tap();
    await page.waitForTimeout(400);
  }
}

for (const {name, where, viewport} of orientations) {
  test(`held ${name}: the keys ${where} the picture, a game and a record name by taps alone`, async () => {
    const context = await browser.newContext({viewport, hasTouch: true, isMobile: true, deviceScaleFactor: 3});
    const page = await pageWithDataFile(context, url, lowRecord);
    const client = await context.newCDPSession(page);

    await openPage(page, url);
    const atStart = await layout(page);
    const started = overlayShown(page, '');
    await page.touchscreen.tap(viewport.width / 2, viewport.height / 2);
    await started;
    await waitForPicture(page, menu);

    // Where the keys are, as they were before the game started.
    const {screen, ...keys} = await layout(page);
    assert.deepEqual({screen, ...keys}, atStart, 'nothing moved once the game started');
    assert.ok((await page.evaluate(() => window.layoutShift)) < 0.01, 'no layout shift');
    for (const [key, at] of Object.entries(keys)) {
      assert.ok(at && at.width >= 48 && at.height >= 48, `${key} is at least 48 px: ${JSON.stringify(at)}`);
      assert.ok(at.x >= 0 && at.y >= 0 && at.x + at.width <= viewport.width && at.y + at.height <= viewport.height,
                `${key} is on the screen`);
      const beside = at.x >= screen.x + screen.width || at.x + at.width <= screen.x;
      const below = at.y >= screen.y + screen.height;
      assert.ok(where === 'beside' ? beside : below, `${key} is ${where} the picture`);
    }
    const large = where === 'beside' ? screen.height >= viewport.height * 0.8 : screen.width >= viewport.width * 0.95;
    assert.ok(large, `the picture takes the ${where === 'beside' ? 'height' : 'width'}: ${JSON.stringify(screen)}`);
    const bar = await page.locator('#bar').boundingBox();
    assert.ok(!overlaps(bar, screen) && Object.values(keys).every((at) => !overlaps(bar, at)), 'the links are apart');
    assert.equal(await page.getByRole('button', {name: 'Backspace'}).isVisible(), false, 'no Backspace outside typing');
    assert.equal(await page.getByRole('button', {name: 'Turn clockwise'}).getAttribute('aria-keyshortcuts'), 'Space');
    // The page zooms; play neither zooms nor scrolls nor selects.
    assert.doesNotMatch(await page.locator('meta[name=viewport]').getAttribute('content'), /user-scalable|maximum-scale/);
    assert.deepEqual(await page.evaluate(() => [getComputedStyle(document.getElementById('game')).touchAction,
                                                getComputedStyle(document.getElementById('game')).userSelect]),
                     ['none', 'none']);

    // The menu: Enter plays. Held, Down repeats like a keyboard's key and drops pieces.
    await noteKeysSent(page);
    await tap(page, 'Enter');
    await tap(page, 'Left');
    await tap(page, 'Turn clockwise');
    await tap(page, 'Right', 2);
    await tap(page, 'Turn counter-clockwise');
    await tap(page, 'Up');
    await hold(page, client, 'Drop', 2500);
    const sent = await keysSent(page);
    assert.deepEqual(sent.slice(0, 7).map(([key]) => key), ['Enter', 'ArrowLeft', ' ', 'ArrowRight', 'ArrowRight', 'Tab', 'ArrowUp']);
    // Half a second before the first repeat, then a thirtieth of a second at least between them.
    assertRepeats(sent.slice(7), 'ArrowDown', 500, 33);

    // Pause pauses; any key goes on, unseen by the game.
    await tap(page, 'Pause');
    await page.waitForFunction(() => document.title === 'Stakblok (paused)');
    await tap(page, 'Left');
    await page.waitForFunction(() => document.title === 'Stakblok');

    // Escape ends the game (the game drops a key typed during the pause after a lock, so it is
    // tapped again; the end of the game drops the extra ones). A locked piece beat the record
    // of 0, so after Enter the name is asked.
    await tap(page, 'Escape', 3);
    await tap(page, 'Enter');
    const field = page.getByRole('textbox', {name: 'Name'});
    await field.waitFor();
    const {screen: shown} = await layout(page);
    const at = await field.boundingBox();
    assert.ok(at.y >= shown.y + (shown.height * 80) / 200, 'the field leaves the prompt (text rows 3 to 10) in view');
    const backspace = await box(page, 'Backspace');
    assert.equal(await page.evaluate(([x, y]) => document.elementFromPoint(x, y).getAttribute('aria-label'),
                                     [backspace.x + backspace.width / 2, backspace.y + 2]),
                 'Backspace', 'nothing lies over the Backspace key');
    await field.tap();
    // The device's keyboard types into the field (no key events, only the text), and so does a
    // real keyboard (key events): both reach the game once, through the field.
    await page.keyboard.insertText('Zox');
    await tap(page, 'Backspace');
    await page.keyboard.insertText('\u00e9');
    await page.keyboard.type('y');
    await page.keyboard.insertText('z');
    await page.keyboard.type('q');
    await page.keyboard.press('Backspace');
    assert.equal(await field.inputValue(), 'Zo\u00e9yz');
    await tap(page, 'Enter');
    assert.equal(await page.locator('#typed').inputValue(), '', 'the field is emptied for the next line');
    await page.waitForFunction(() => document.getElementById('typing').hidden);

    const file = await waitForStoredFile(page, (text) => text?.split(',')[7] === 'Zo\u0082yz');
    assert.match(file, /^ 0 , 1 , 0 , 10 , [1-9]\d* , \d+ , \d+ ,Zo\u0082yz, \d+ , 3 \r\n$/);
    assert.equal(await page.evaluate(() => [scrollX, scrollY, visualViewport.scale].join()), '0,0,1');

    await page.getByRole('button', {name: 'Fullscreen'}).tap();
    await page.waitForFunction(() => document.fullscreenElement === document.documentElement);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}

test('without a touch screen there are no keys; the picture and the messages are named for everyone', async () => {
  const context = await browser.newContext({viewport: {width: 800, height: 600}});
  const page = await newPage(context);
  await openPage(page, url);
  assert.equal(await page.getByRole('button', {name: 'Drop'}).count(), 0);
  assert.equal(await page.getByRole('button', {name: 'Fullscreen'}).count(), 0);
  assert.ok(await page.getByRole('img', {name: /game's screen/}).isVisible());
  assert.equal(await page.getByRole('status').first().textContent(), 'Press a key or tap to start');
  // A link to a replay when no game is kept says so.
  await page.getByRole('link', {name: 'Last game\'s replay'}).click();
  assert.equal(await page.locator('#status').textContent(), 'No game kept yet.');
  assert.ok((await page.evaluate(() => window.layoutShift)) < 0.01, 'no layout shift');
  await context.close();
});
