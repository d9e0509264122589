// Keeps this build of the site in the browser, so that the game loads and plays without a
// network. The build writes the name of its cache and the list of its files below. A new build
// is a new worker with a new cache, which waits while a page of the old one is open, until the
// page asks it to take over ('take over'). Each page keeps the files of the build it was loaded
// with until it reloads, even once a newer worker serves it: the worker notes, in a cache of its
// own, which build's cache each page came from, and removes a build's cache once no open page
// comes from it.
const cacheName = 'stakblok-@BUILD@';
const files = @FILES@;
const pagesCache = 'stakblok.pages';  // a response naming its cache for each page, by its id

function pageKey(id) {
  return `/pages/${id}`;
}

async function rememberPage(id, name, replace = true) {
  if (!id) return;
  const pages = await caches.open(pagesCache);
  if (!replace && (await pages.match(pageKey(id)))) return;
  await pages.put(pageKey(id), new Response(name));
}

// The cache of the build the page `id` was loaded with: this build's when it is not known.
async function cacheFor(id) {
  const noted = id && (await (await caches.open(pagesCache)).match(pageKey(id)));
  const name = noted ? await noted.text() : cacheName;
  return (await caches.has(name)) ? caches.open(name) : caches.open(cacheName);
}

// Forgets the pages that are closed and removes the caches that no open page comes from.
async function tidy() {
  const open = new Set((await self.clients.matchAll({includeUncontrolled: true})).map((page) => page.id));
  const pages = await caches.open(pagesCache);
  const used = new Set([cacheName]);
  for (const request of await pages.keys()) {
    const id = new URL(request.url).pathname.slice('/pages/'.length);
    if (open.has(id)) used.add(await (await pages.match(request)).text());
    else await pages.delete(request);
  }
  const old = (await caches.keys()).filter((name) => name.startsWith('stakblok-') && !used.has(name));
  await Promise.all(old.map((name) => caches.delete(name)));
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files.map((file) => new Request(file, {cache: 'reload'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim().then(tidy));
});

// 'take over' from a page: this worker serves the pages from now on. 'loaded' from a page: it
// came from this build when not noted otherwise (the first visit's page, loaded before any
// worker).
self.addEventListener('message', (event) => {
  if (event.data === 'take over') event.waitUntil(self.skipWaiting());
  if (event.data === 'loaded') event.waitUntil(rememberPage(event.source.id, cacheName, false).then(tidy));
});

// The site's own files come from the cache of the page's build; anything else from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const loading = event.request.mode === 'navigate';
  if (loading) event.waitUntil(rememberPage(event.resultingClientId, cacheName));
  event.respondWith(cacheFor(loading ? null : event.clientId)
                        .then((cache) => cache.match(event.request, {ignoreSearch: true}))
                        .then((kept) => kept || fetch(event.request)));
});
