// The reader's service worker. It keeps every file the page loads, so that the magazine opens
// again with the network off.
'use strict';
const CACHE = 'mivora';

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', event => event.waitUntil(self.clients.claim()));

// The network first, so that a new reader or issue is seen at once; the kept copy when the
// network fails. A page is found again whatever its query.
async function answer(request) {
    const cache = await caches.open(CACHE);
    try {
        const response = await fetch(request);
        if (response.ok && (response.type === 'basic' || response.type === 'cors'))
            await cache.put(request, response.clone());
        return response;
    } catch (error) {
        const kept = await cache.match(request, {ignoreSearch: request.mode === 'navigate'});
        if (kept) return kept;
        throw error;
    }
}

self.addEventListener('fetch', event => {
    const request = event.request;
    if (request.method !== 'GET' || (request.cache === 'only-if-cached' && request.mode !== 'same-origin'))
        return;
    event.respondWith(answer(request));
});

// The page names the files of its start once it has them: kept even when they came before
// this worker took the page over (the first visit).
self.addEventListener('message', event => {
    if (!event.data || !Array.isArray(event.data.keep)) return;
    event.waitUntil(caches.open(CACHE).then(async cache => {
        for (const url of event.data.keep)
            if (!(await cache.match(url))) await cache.add(url).catch(() => {});
    }));
});
