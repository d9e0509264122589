// The browser game on a touch screen (Chromium's touch emulation), upright and on its side: the
// on-screen keys stand below or beside the picture, are large enough for a thumb and repeat
// while held; a whole game and a new record's name are played by taps alone, the name through
// a text field for the device's keyboard.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {dataFileIn, launchBrowser, lowRecordOf, newPage, overlayShown, picture, removeWorkFolder, runHeadless, serve,
        storeDataFile, waitForPicture, waitForStoredFile} from './browser_helpers.mjs';

const keyNames = ['Left', 'Right', 'Up', 'Down', 'Space', 'Tab', 'Enter', 'Escape'];
const orientations = [
  {name: 'upright', where: 'below', viewport: {width: 390, height: 844}},
  {name: 'on its side', where: 'beside', viewport: {width: 844, height: 390}},
];

let server;
let url;
let browser;
// A settings file whose record any game with a piece locked beats, with the sound off so that
// a game starts at once and its end takes Enter at once.
let lowRecord;
let menu;  // the typed main menu

before(async () => {
  const folder = runHeadless('defaults', ['wait 3']);
  lowRecord = lowRecordOf(dataFileIn(folder));
  assert.match(lowRecord, /^ 0 , 1 , 0 , 10 , 0 , 191 ,/);
  menu = picture(runHeadless('low record', ['wait 10', 'shot menu.png'], lowRecord), 'menu.png');
  ({server, url} = await serve());
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.close();
  removeWorkFolder();
});

function box(page, name) {
  return page.getByRole('button', {name, exact: true}).boundingBox();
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
    const context = await browser.newContext({viewport, hasTouch: true, isMobile: true});
    const page = await newPage(context);
    const client = await context.newCDPSession(page);
    await page.goto(url + 'stakblok-16.png');
    await storeDataFile(page, lowRecord);

    const startShown = overlayShown(page, 'Press a key or tap to start');
    await page.goto(url);
    await startShown;
    const started = overlayShown(page, '');
    await page.touchscreen.tap(viewport.width / 2, viewport.height / 2);
    await started;

    // Where the keys are.
    const screen = await page.locator('#screen').boundingBox();
    for (const key of keyNames) {
      const at = await box(page, key);
      assert.ok(at && at.width >= 48 && at.height >= 48, `${key} is at least 48 px: ${JSON.stringify(at)}`);
      assert.ok(at.x >= 0 && at.y >= 0 && at.x + at.width <= viewport.width && at.y + at.height <= viewport.height,
                `${key} is on the screen`);
      const beside = at.x >= screen.x + screen.width || at.x + at.width <= screen.x;
      const below = at.y >= screen.y + screen.height;
      assert.ok(where === 'beside' ? beside : below, `${key} is ${where} the picture`);
    }
    assert.ok(screen.width >= viewport.width * 0.5 || screen.height >= viewport.height * 0.5, 'the picture stays large');
    assert.equal(await page.getByRole('button', {name: 'Backspace'}).isVisible(), false, 'no Backspace outside typing');
    assert.deepEqual(await page.evaluate(() => [getComputedStyle(document.body).touchAction,
                                                getComputedStyle(document.body).userSelect]),
                     ['none', 'none']);

    // The menu: Enter plays. Held, Down repeats like a keyboard's key and drops pieces.
    await page.evaluate(() => {
      window.keysSent = [];
      const send = Module.pressKey;
      Module.pressKey = (key) => {
        window.keysSent.push(key);
        send(key);
      };
    });
    await waitForPicture(page, menu);
    await tap(page, 'Enter');
    await tap(page, 'Left');
    await tap(page, 'Space');
    await tap(page, 'Right', 2);
    await tap(page, 'Tab');
    await tap(page, 'Up');
    await hold(page, client, 'Down', 2500);
    const sent = await page.evaluate(() => window.keysSent);
    assert.deepEqual(sent.slice(0, 7), ['Enter', 'ArrowLeft', ' ', 'ArrowRight', 'ArrowRight', 'Tab', 'ArrowUp']);
    const downs = sent.slice(7);
    assert.ok(downs.length >= 40 && downs.length <= 80 && downs.every((key) => key === 'ArrowDown'),
              `2.5 s of Down held repeat after half a second, 30 a second: ${downs.length} presses`);

    // Escape ends the game (the game drops a key typed during the pause after a lock, so it is
    // tapped again; the end of the game drops the extra ones). A locked piece beat the record
    // of 0, so after Enter the name is asked.
    await tap(page, 'Escape', 3);
    await tap(page, 'Enter');
    const field = page.getByRole('textbox', {name: 'Name'});
    await field.waitFor();
    assert.ok(await page.getByRole('button', {name: 'Backspace'}).isVisible(), 'Backspace while typing');
    await field.tap();
    // The device's keyboard types into the field: no key events, only the text.
    await page.keyboard.insertText('Zox');
    await tap(page, 'Backspace');
    await page.keyboard.insertText('\u00e9');
    await tap(page, 'Enter');
    assert.equal(await page.locator('#typed').inputValue(), '', 'the field is emptied for the next line');
    await page.waitForFunction(() => document.getElementById('typing').hidden);

    const file = await waitForStoredFile(page, (text) => text?.split(',')[7] === 'Zo\u0082');
    assert.match(file, /^ 0 , 1 , 0 , 10 , [1-9]\d* , \d+ , \d+ ,Zo\u0082, \d+ , 3 \r\n$/);
    assert.equal(await page.evaluate(() => [scrollX, scrollY, visualViewport.scale].join()), '0,0,1');
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}
