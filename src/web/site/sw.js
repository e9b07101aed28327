// The installed page's service worker: keeps the page, its manifest and its
// icons, and serves them offline. tools/web writes the files' digest into
// VERSION, so that a newly published page is a new worker, which fetches the
// new files and drops the old ones.
const VERSION = '@VERSION@';
const CACHE = 'brimwald-' + VERSION;
const FILES = ['index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (e) => {
  // Past the browser's own cache, so that the new worker gets the new files.
  e.waitUntil(caches.open(CACHE)
    .then((c) => c.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('brimwald-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The kept files first; the query string (?fps=30) chooses options, not files.
self.addEventListener('fetch', (e) => {
  const request = e.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  const wanted = request.mode === 'navigate' ? 'index.html' : request;
  e.respondWith(caches.open(CACHE)
    .then((c) => c.match(wanted, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
