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
    return path === '' || /^(index\.html|icons\/.*|sw\.js|unlzma\.js|manifest\.webmanifest|files\.json)$/.test(path) ||
        (await listed()).has(path.replace(/\.(gz|br|lzma)$/, ''));
}

// An issue's archive and the files beside it (its tunes, its settings) go as one: its folder.
function issueOf(url) {
    return url.split(/[?#]/)[0].replace(/[^/]*$/, '');
}
// Each copy of another issue carries the time it was used (the order of a cache's keys is not
// the same in every engine, and the page's list may come after its next page's requests).
const KEPT_AT = 'X-Mivora-Kept';
async function stamped(response, at) {
    const headers = new Headers(response.headers);
    headers.set(KEPT_AT, String(at));
    return new Response(await response.blob(), {status: response.status, statusText: response.statusText, headers});
}
async function trimIssues(cache) {
    const archives = [];
    for (const request of await cache.keys()) {
        if (!/\.rs$/i.test(request.url.split(/[?#]/)[0])) continue;
        const kept = await cache.match(request);
        archives.push([Number(kept && kept.headers.get(KEPT_AT)) || 0, issueOf(request.url)]);
    }
    archives.sort((a, b) => b[0] - a[0]);
    const keptFolders = new Set(archives.slice(0, KEPT_ISSUES).map(archive => archive[1]));
    for (const request of await cache.keys())
        if (!keptFolders.has(issueOf(request.url))) await cache.delete(request);
}

// A failing cache (full, or refused by the browser) costs the copy, never the answer.
async function keep(request, response, at = Date.now()) {
    try {
        if (!inScope(request.url || request)) return;
        const url = request.url || request;
        if (await own(url)) {
            await (await caches.open(CACHE)).put(request, response);
        } else {
            const cache = await caches.open(ISSUES);
            await cache.put(request, await stamped(response, at));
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
// this worker took the page over (the first visit). Those it hands over whole are not fetched
// a second time.
self.addEventListener('message', event => {
    if (!event.data || !Array.isArray(event.data.keep)) return;
    const at = Number(event.data.at) || Date.now();
    event.waitUntil((async () => {
        for (const {url, bytes, type} of event.data.bodies || []) {
            try {
                if (typeof url !== 'string' || !inScope(url) || await caches.match(url)) continue;
                await keep(url, new Response(bytes, {headers: type ? {'Content-Type': type} : {}}), at);
            } catch (error) {}
        }
        for (const url of event.data.keep.filter(inScope)) {
            try {
                if (await caches.match(url)) continue;
                const response = await fetch(url);
                if (response.ok) await keep(url, response, at);
            } catch (error) {}
        }
    })());
});
