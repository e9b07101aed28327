// The installed page: served with its site folder (tools/web writes it, with
// the manifest linked from the page), the page registers the service worker
// that keeps it for offline play. The one-file page has no manifest link, and
// a page from the disk no service worker, so neither registers anything.
(function () {
  'use strict';
  // Once, though a game that starts again runs this script again (page.js).
  if (window.brimwaldSite || !document.querySelector('link[rel="manifest"]') || !('serviceWorker' in navigator) ||
      !/^https?:$/.test(location.protocol)) return;
  window.brimwaldSite = true;
  // A worker taking over from another means a newly published page was fetched.
  const before = navigator.serviceWorker.controller;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (before) Module.page.say('A new version of the game is ready: it plays from the next time the page opens.');
  });
  navigator.serviceWorker.register('sw.js').catch((e) =>
    Module.page.say('This browser cannot keep the page for offline play: ' + e.message));
})();
