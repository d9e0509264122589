// The browser game's site: installable (a valid manifest, a service worker in control), playable
// after a visit with the network off, a new build offered with a notice and taken on at its
// Reload while each open page keeps the files of its own build, its large files sent
// compressed, and a plain message with a Reload button when its script or game code is missing
// or damaged.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {appendFileSync, cpSync, readFileSync, rmSync, truncateSync} from 'node:fs';
import {request} from 'node:http';
import path from 'node:path';
import {after, test} from 'node:test';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';

import {enterRows, hangMillis, leaveEndScreen, newPage, overlayShown, picture, press, runHeadless, serve, site, startPage,
        useSiteInBrowser, waitForChange, waitForPicture, workFolder} from './browser_helpers.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
let url;
let browser;
let expected;
const copies = [];  // the servers of changed copies of the site, closed at the end

// Serves a copy of the site changed by `change(folder)`; resolves to {folder, url}.
async function serveCopy(name, change) {
  const folder = path.join(workFolder, name);
  cpSync(site, folder, {recursive: true});
  change(folder);
  const copy = await serve(folder);
  copies.push(copy.server);
  return {folder, url: copy.url};
}

useSiteInBrowser((shared) => {
  const game = runHeadless('game', ['wait 10', 'shot menu.png', 'key Enter', 'wait 6', 'key Escape', 'wait 8', 'shot end.png']);
  expected = {menu: picture(game, 'menu.png'), end: picture(game, 'end.png')};
  ({url, browser} = shared);
});

after(() => copies.forEach((copy) => copy.close()));

function pngSize(bytes) {
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

test('the manifest is valid, the icons are the project\'s, and the service worker controls the page', async () => {
  const context = await browser.newContext();
  const page = await newPage(context);
  await page.goto(url);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  const client = await context.newCDPSession(page);
  const {errors, data} = await client.send('Page.getAppManifest');
  assert.deepEqual(errors, []);
  const manifest = JSON.parse(data);
  const sizes = manifest.icons.map((icon) => `${icon.sizes}${icon.purpose === 'maskable' ? ' maskable' : ''}`);
  for (const size of ['192x192', '512x512', '512x512 maskable']) assert.ok(sizes.includes(size), `an icon of ${size}`);
  assert.equal(manifest.name, 'Stakblok');
  assert.equal(manifest.display, 'standalone');
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  for (const icon of manifest.icons) {
    const served = Buffer.from(await (await page.request.get(url + icon.src)).body());
    assert.deepEqual(served, readFileSync(path.join(here, '../../data/icons', icon.src)), `${icon.src} is the project's`);
    assert.equal(pngSize(served), icon.sizes);
  }
  // The test's browser profile is a private one, where nothing installs; nothing else may stop it.
  const {installabilityErrors} = await client.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors.filter(({errorId}) => errorId !== 'in-incognito'), []);
  assert.ok(await page.evaluate(() => document.querySelector('meta[name=description]').content.length > 20));
  assert.equal((await page.request.get(url + 'stakblok-32.png')).status(), 200, 'the favicon');
  await context.close();
});

test('after a visit the game loads and plays with the network off', async () => {
  const context = await browser.newContext({viewport: {width: 960, height: 720}});
  const page = await newPage(context);
  await page.goto(url);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await context.setOffline(true);
  await startPage(page, url);
  await waitForPicture(page, expected.menu);
  // The title tune sounds: the sound device's worklet came from the kept copy too.
  await page.waitForFunction(() => window.soundPeak > 0.1);
  await press(page, 'Enter');
  await waitForChange(page, expected.menu);
  await press(page, 'ArrowLeft');
  await press(page, 'Space');
  await page.waitForTimeout(3000);
  await press(page, 'Escape');
  await waitForPicture(page, expected.end, {rows: enterRows});
  await leaveEndScreen(page, expected.end);
  await waitForPicture(page, expected.menu);
  assert.deepEqual(page.errors, []);
  assert.deepEqual(page.warnings, []);
  await context.close();
});

// The name of the cache that the service worker of the site in `folder` keeps.
function cacheNameIn(folder) {
  return readFileSync(path.join(folder, 'service-worker.js'), 'utf8').match(/'(stakblok-[0-9a-f]+)'/)[1];
}

// Waits until the builds' caches that `page`'s site keeps are `names` alone.
async function waitForCaches(page, names) {
  const kept = () => page.evaluate(() => caches.keys().then((all) => all.filter((name) => name.startsWith('stakblok-')).sort()));
  let now = await kept();
  for (const deadline = Date.now() + hangMillis; JSON.stringify(now) !== JSON.stringify(names) && Date.now() < deadline;) {
    await page.waitForTimeout(200);
    now = await kept();
  }
  assert.deepEqual(now, names.sort(), 'the caches kept');
}

function fetchedWorklet(page) {
  return page.evaluate(() => fetch('sound_worklet.js').then((response) => response.text()));
}

test('a new build waits until a page reloads, and each open page keeps its own build\'s files', async () => {
  const {folder, url: copyUrl} = await serveCopy('builds', () => {});
  const context = await browser.newContext();
  const [first, second] = [await newPage(context), await newPage(context)];
  await first.goto(copyUrl);
  await first.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await second.goto(copyUrl);
  const oldCache = cacheNameIn(folder);
  await waitForCaches(first, [oldCache]);
  const oldWorklet = await fetchedWorklet(second);

  appendFileSync(path.join(folder, 'sound_worklet.js'), '// a new build\n');
  execFileSync('node', [path.join(here, '../../web/finish_site.mjs'), folder, path.join(here, '../../web/service_worker.js')]);
  await first.reload();
  const notice = first.getByRole('button', {name: 'A new version is ready \u2014 Reload'});
  await notice.waitFor();
  assert.equal(await fetchedWorklet(first), oldWorklet, 'the page goes on with its own build');
  await Promise.all([first.waitForEvent('load'), notice.click()]);
  assert.match(await fetchedWorklet(first), /a new build/, 'reloaded, the page has the new build');
  assert.equal(await first.getByRole('button', {name: /new version/}).isVisible(), false);
  assert.equal(await fetchedWorklet(second), oldWorklet, 'a page open before keeps the build it came with');
  await waitForCaches(first, [oldCache, cacheNameIn(folder)]);
  await second.close();
  await first.reload();
  await waitForCaches(first, [cacheNameIn(folder)]);
  assert.deepEqual([...first.errors, ...second.errors], []);
  await context.close();
});

// What the server sends for `file` to a client taking `encodings`.
function fetchFrom(base, file, encodings) {
  return new Promise((resolve, reject) => {
    request(base + file, {headers: {'Accept-Encoding': encodings}}, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({headers: response.headers, body: Buffer.concat(chunks)}));
    }).on('error', reject).end();
  });
}

test('the large files go compressed, with their own type', async () => {
  for (const [file, type] of [['stakblok.wasm', 'application/wasm'], ['stakblok.js', 'text/javascript; charset=utf-8']]) {
    const original = readFileSync(path.join(site, file));
    const cases = [
      {accept: 'gzip, deflate, br', encoding: 'br', decode: brotliDecompressSync},
      {accept: 'gzip', encoding: 'gzip', decode: gunzipSync},
      {accept: 'identity', encoding: undefined, decode: (body) => body},
    ];
    for (const {accept, encoding, decode} of cases) {
      const {headers, body} = await fetchFrom(url, file, accept);
      assert.equal(headers['content-type'], type);
      assert.equal(headers['content-encoding'], encoding, `${file} for ${accept}`);
      assert.equal(headers.vary, 'Accept-Encoding');
      assert.deepEqual(decode(body), original);
      if (encoding) assert.ok(body.length < original.length / 3, `${file} in ${encoding}: ${body.length} bytes`);
    }
  }
  // And so the browser gets it.
  const context = await browser.newContext();
  const page = await newPage(context);
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByType('resource').some((entry) => entry.name.endsWith('.wasm')));
  const [encoded, decoded] = await page.evaluate(() => {
    const entry = performance.getEntriesByType('resource').find((entry) => entry.name.endsWith('.wasm'));
    return [entry.encodedBodySize, entry.decodedBodySize];
  });
  assert.ok(encoded > 0 && encoded < decoded / 3, `the .wasm came as ${encoded} of ${decoded} bytes`);
  await context.close();
});

const damages = [
  {name: 'no stakblok.js', what: 'its script (stakblok.js)', change: (folder) => rmSync(path.join(folder, 'stakblok.js'))},
  {name: 'a cut stakblok.js', what: 'its script (stakblok.js)', change: (folder) => truncateSync(path.join(folder, 'stakblok.js'), 50000)},
  {name: 'no stakblok.wasm', what: 'its game code (stakblok.wasm)', change: (folder) => rmSync(path.join(folder, 'stakblok.wasm'))},
  {name: 'a cut stakblok.wasm', what: 'its game code (stakblok.wasm)', change: (folder) => truncateSync(path.join(folder, 'stakblok.wasm'), 200000)},
];

for (const {name, what, change} of damages) {
  test(`with ${name} the page says so plainly and offers to reload`, async () => {
    // The compressed forms would hide the damage: the server sends the file itself.
    const copy = await serveCopy(name.replaceAll(' ', '-'), (folder) => {
      for (const file of ['stakblok.js', 'stakblok.wasm']) {
        rmSync(path.join(folder, file + '.br'));
        rmSync(path.join(folder, file + '.gz'));
      }
      change(folder);
    });
    const context = await browser.newContext();
    const page = await newPage(context);
    const said = new Promise((resolve) => {
      page.on('console', (message) => {
        if (message.text().startsWith('overlay: Stakblok could not be loaded')) resolve(message.text());
      });
    });
    await page.goto(copy.url);
    const text = await said;
    // Plain words, not the engine's own text.
    assert.equal(text, `overlay: Stakblok could not be loaded: ${what} is missing or damaged. ` +
                           'Check the connection, then reload the page. [Reload]');
    assert.ok(await page.getByRole('button', {name: 'Reload'}).isVisible());
    await context.close();
  });
}
