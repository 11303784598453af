// The reader's service worker. It keeps the site's files and the issue in use, so that the
// magazine opens again with the network off.
'use strict';
const CACHE = 'mivora';

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', event => event.waitUntil(self.clients.claim()));

// What it keeps: the site's own files (the page, the reader, the issue beside it) for good, and
// of the other issues opened with ?issue= the few most recently used. Only what lies within
// its scope: an issue from another site is read from there each time.
const ISSUES = 'mivora-issues';
const KEPT_ISSUES = 3;
const inScope = url => url.startsWith(self.registration.scope);
let ownFiles = null;   // the names the site's files.json lists, relative to the scope
function listed() {
    ownFiles = ownFiles || fetch(self.registration.scope + 'files.json').then(r => r.json()).then(listing => {
        const names = new Set();
        for (const group of Object.values(listing))
            if (group && typeof group === 'object') for (const name in group) names.add(name);
        return names;
    }).catch(() => { ownFiles = null; return new Set(); });
    return ownFiles;
}
async function own(url) {
    const path = url.slice(self.registration.scope.length).split(/[?#]/)[0];
    return path === '' || /^(index\.html|icons\/.*|sw\.js|manifest\.webmanifest|files\.json)$/.test(path) ||
        (await listed()).has(path.replace(/\.(gz|br)$/, ''));
}

// An issue's archive and the files beside it (its tunes, its settings) go as one: its folder.
function issueOf(url) {
    return url.split(/[?#]/)[0].replace(/[^/]*$/, '');
}
async function trimIssues(cache) {
    const archives = (await cache.keys()).map(r => r.url).filter(u => /\.rs$/i.test(u.split(/[?#]/)[0]));
    const keptFolders = new Set(archives.slice(-KEPT_ISSUES).map(issueOf));
    for (const request of await cache.keys())
        if (!keptFolders.has(issueOf(request.url))) await cache.delete(request);
}

// A failing cache (full, or refused by the browser) costs the copy, never the answer.
async function keep(request, response) {
    try {
        if (!inScope(request.url || request)) return;
        const url = request.url || request;
        if (await own(url)) {
            await (await caches.open(CACHE)).put(request, response);
        } else {
            const cache = await caches.open(ISSUES);
            await cache.delete(request);  // put again, last: the most recent comes last
            await cache.put(request, response);
            await trimIssues(cache);
        }
    } catch (error) {}
}

// The network first, so that a new reader or issue is seen at once; the kept copy when the
// network fails. A page is found again whatever its query.
async function answer(event) {
    const request = event.request;
    let response;
    try {
        response = await fetch(request);
    } catch (error) {
        let kept = null;
        try { kept = await caches.match(request, {ignoreSearch: request.mode === 'navigate'}); } catch (refused) {}
        if (kept) return kept;
        throw error;
    }
    if (response.ok && response.type === 'basic')
        event.waitUntil(keep(request.mode === 'navigate' ? request.url.split(/[?#]/)[0] : request, response.clone()));
    return response;
}

self.addEventListener('fetch', event => {
    const request = event.request;
    if (request.method !== 'GET' || (request.cache === 'only-if-cached' && request.mode !== 'same-origin'))
        return;
    event.respondWith(answer(event));
});

// The page names the files of its start once it has them: kept even when they came before
// this worker took the page over (the first visit).
self.addEventListener('message', event => {
    if (!event.data || !Array.isArray(event.data.keep)) return;
    event.waitUntil((async () => {
        for (const url of event.data.keep.filter(inScope)) {
            try {
                if (await caches.match(url)) continue;
                const response = await fetch(url);
                if (response.ok) await keep(url, response);
            } catch (error) {}
        }
    })());
});
