// The page's offline copy (service_worker.js) and its updates. A new build's worker waits
// while a page of the old one is open, so an open page keeps its own build's files; the page
// then shows a small notice, and its Reload lets the new worker take over and reloads the page
// with the new build. The page looks for a new build whenever it is shown again.
const notice = document.getElementById('update');

export function keepOffline() {
  if (!('serviceWorker' in navigator)) return;
  const workers = navigator.serviceWorker;
  let reloading = false;
  workers.addEventListener('controllerchange', () => {
    if (reloading) location.reload();
  });
  const offer = (worker) => {
    if (!worker || !workers.controller) return;  // the first build kept: nothing to update
    notice.onclick = () => {
      reloading = true;
      worker.postMessage('take over');
    };
    notice.hidden = false;
  };
  workers.register('service-worker.js').then((registration) => {
    offer(registration.waiting);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed') offer(worker);
      });
    });
    document.addEventListener('visibilitychange', () => {
      if (!document.hidden) registration.update().catch(() => {});
    });
  }, (error) => console.warn('Stakblok: no offline copy', error));
  // The worker learns which build this page is of, and lets go of the builds no page uses.
  workers.ready.then((registration) => registration.active?.postMessage('loaded'));
}
