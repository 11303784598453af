#!/usr/bin/env python3
"""The page in every engine (Chromium, Firefox, WebKitGTK), each case from a fresh profile on a
plain static host of its own (no headers of ours, nothing compressed): the launcher, the bytes
of a first visit, Run by click, by a tap and by the keys, the contents page and an article at
the native program's frames, a scroll, Esc and the browser's Back from the article, X, the
second visit with the server gone, failing and malformed ?issue= addresses, an issue from
another site, what the service worker keeps, a full or refusing cache, the storage two pages
of the reader share, the page's content security policy, a published issue's name, and the
music through an audio worklet (a PulseAudio sink of the run's own plays it, where PulseAudio
is installed). A failing case does not stop the others; one line per case and engine.
Usage: cases.py BUILD SOURCE WORK [ENGINE...] (MIVORA_SHOTS=DIR keeps each engine's contents
page after Esc there)"""
import functools
import http.server
import json
import lzma
import os
import re
import shutil
import subprocess
import sys
import threading
import time
import traceback

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from engines import ENGINES, Unsupported, end_group, sound_server  # noqa: E402

BUILD, SOURCE, WORK = sys.argv[1:4]
ONLY = sys.argv[4:] or list(ENGINES)
WIDTH, HEIGHT = 640, 480
TIMEOUT = 60  # seconds of real time for each wait; the machine may be busy
CASE_LIMIT = 300  # seconds for a whole case
LAUNCHER_WIDTH = 145  # the launcher's template width in dialog units


class Failed(Exception):
    pass


# ---- the native frames ------------------------------------------------------------------------
def frame_key(rgb):
    """The frame as the page's probe hashes it: FNV-1a over each pixel at 5 bits a channel."""
    h = 0x811c9dc5
    for i in range(0, len(rgb), 3):
        h = ((h ^ ((rgb[i] >> 3) << 10 | (rgb[i + 1] >> 3) << 5 | rgb[i + 2] >> 3)) * 16777619) & 0xffffffff
    return h


def replay(name, script):
    folder = os.path.join(WORK, 'native-' + name)
    os.makedirs(folder, exist_ok=True)
    for file in ['mivora.rs', 'Msx0.xm', 'Msx1.xm', 'Msx2.xm']:
        shutil.copy(os.path.join(BUILD, 'issue', file), folder)
    shutil.copy(os.path.join(WORK, 'mivora.cfg'), folder)
    with open(os.path.join(folder, 'script.txt'), 'w') as out:
        out.write(script)
    subprocess.run([os.path.join(BUILD, 'mivora-replay'), 'script.txt'], cwd=folder, check=True,
                   stdout=subprocess.DEVNULL, env=dict(os.environ, HOME=folder, XDG_STATE_HOME=os.path.join(folder, 'state'),
                                                       XDG_CONFIG_HOME=os.path.join(folder, 'config')))
    frames = {}
    for line in script.splitlines():
        if line.startswith('shot '):
            png = os.path.join(folder, line.split()[1])
            rgb = subprocess.run(['convert', png, '-depth', '8', 'rgb:-'], check=True, capture_output=True).stdout
            frames[line.split()[1][:-4]] = frame_key(rgb)
    return frames


os.makedirs(WORK, exist_ok=True)
# Settings without timed effects, music or vsync, so that frames do not depend on speed.
subprocess.run(['bash', '-c', f'source {SOURCE}/tests/e2e/lib.bash && cfg_write mivora.cfg "${{QUIET_CFG[@]}}"'],
               cwd=WORK, check=True)
layout = json.loads(subprocess.run([os.path.join(BUILD, 'mivora-tool'), 'layout', os.path.join(BUILD, 'issue', 'mivora.rs'),
                                    'ARTS/menu.lg2'], check=True, capture_output=True, text=True).stdout)
first_top = layout['lines'][0]['top']
link = next(line for line in layout['lines']
            if (line['command'] or '').upper().startswith('ART:') and line['bottom'] - first_top < 336)
LINK = ((link['left'] + link['right']) // 2, 60 + link['top'] - first_top + (link['bottom'] - link['top']) // 2)
OPEN = f'dialog 101\nmove 1 1\nms 12000\nframes 2\nshot menu.png\nmove {LINK[0]} {LINK[1]}\nframes 2\nclick {LINK[0]} {LINK[1]}\nmove 1 1\nms 3000\nframes 2\nshot page.png\n'
NATIVE = replay('esc', OPEN + 'tap 27\nms 3000\nframes 2\nshot back.png\ntap 88\n')
NATIVE.update(replay('scroll', OPEN + 'wheel -1\nms 300\nwheel -1\nms 300\nwheel -1\nms 3000\nframes 2\nshot scrolled.png\ntap 88\n'))
if len({NATIVE['menu'], NATIVE['page'], NATIVE['scrolled']}) != 3 or NATIVE['back'] == NATIVE['page']:
    sys.exit('FAIL: the native link, scroll or Esc did not change the frame')

# ---- the sites ----------------------------------------------------------------------------------
site = os.path.join(WORK, 'site')
shutil.copytree(os.path.join(BUILD, 'web'), site, dirs_exist_ok=True)
# A plain host sends the files as they are: the compressed copies are the page's to use.
shutil.copy(os.path.join(WORK, 'mivora.cfg'), site)
with open(os.path.join(site, 'files.json')) as f:
    listing = json.load(f)
listing['issue']['mivora.cfg'] = os.path.getsize(os.path.join(site, 'mivora.cfg'))
with open(os.path.join(site, 'files.json'), 'w') as f:
    json.dump(listing, f)
# The same with the music on.
sound_site = os.path.join(WORK, 'site-sound')
shutil.copytree(site, sound_site)
subprocess.run(['bash', '-c', f'source {SOURCE}/tests/e2e/lib.bash && cfg_write mivora.cfg "${{QUIET_CFG[@]}}" UseMsxPlayer=1'],
               cwd=sound_site, check=True)
# The same, with a cache that refuses every copy as a full one does (QuotaExceededError).
refusing_site = os.path.join(WORK, 'site-refusing')
shutil.copytree(site, refusing_site)
with open(os.path.join(site, 'sw.js')) as worker, open(os.path.join(refusing_site, 'sw.js'), 'w') as out:
    out.write("Cache.prototype.put = () => Promise.reject(new DOMException('The cache is full.', 'QuotaExceededError'));\n"
              + worker.read())
for name in 'abcd':
    os.makedirs(os.path.join(site, 'issues', name), exist_ok=True)
    shutil.copy(os.path.join(site, 'mivora.rs'), os.path.join(site, 'issues', name, 'mivora.rs'))
with open(os.path.join(site, 'notes.rs'), 'wb') as out:
    out.write(b'These are not the droids you are looking for.\n' * 100)


class Host:
    """A plain static server of its own (one origin a case): it logs what it answered and
    counts the bytes it sent."""

    def __init__(self, folder, cors=False):
        self.requests = []
        self.sent, self.lock = 0, threading.Lock()
        host = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, '.wasm': 'application/wasm',
                              '.js': 'text/javascript', '.webmanifest': 'application/manifest+json'}

            def setup(self):
                super().setup()
                write = self.wfile.write

                def counted(data):
                    with host.lock:
                        host.sent += len(data)
                    return write(data)
                self.wfile.write = counted

            def end_headers(self):
                if cors:
                    self.send_header('Access-Control-Allow-Origin', '*')
                super().end_headers()

            def log_request(self, code='-', size='-'):
                host.requests.append((self.path, int(code) if str(code).isdigit() else 0))

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Handler, directory=folder))
        self.server.daemon_threads = True
        self.server.handle_error = lambda request, address: None  # a page gone mid-download
        self.url = f'http://127.0.0.1:{self.server.server_address[1]}/'
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


# ---- what the cases see in the page ------------------------------------------------------------
PROBE = '''(() => {
  const c = document.getElementById('canvas'), start = document.getElementById('start'),
        message = document.getElementById('message');
  const out = {message: message && !message.hidden ? message.innerText : null,
               another: !!message && !message.hidden && !document.getElementById('another').hidden
                        && !!document.querySelector('#another input[name=issue]'),
               frame: null, navy: null};
  if (!c || c.width != 640 || c.height != 480 || typeof drawn === 'undefined' || !drawn) return out;
  const d = c.getContext('2d').getImageData(0, 0, 640, 480).data;
  let h = 0x811c9dc5, x0 = 1e9, y0 = 1e9, x1 = -1, y1 = -1;
  for (let i = 0, p = 0; i < d.length; i += 4, p++) {
    h = Math.imul(h ^ ((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | d[i + 2] >> 3), 16777619);
    if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 128) {
      const x = p % 640, y = (p - x) / 640;
      if (x < x0) x0 = x; if (x > x1) x1 = x; if (y < y0) y0 = y; if (y > y1) y1 = y;
    }
  }
  out.frame = h >>> 0;
  if (x1 >= 0) out.navy = [x0, y0, x1, y1];
  return out;
})()'''


class Page:
    def __init__(self, engine, case):
        self.engine, self.case = engine, case

    def probe(self):
        try:
            return self.engine.js(PROBE)
        except Exception:  # the page is between two loads
            return None

    def wait(self, test, what):
        end = time.time() + TIMEOUT
        state = None
        while time.time() < end:
            state = self.probe()
            if state and test(state):
                return state
            if state and state['message'] and not test(state):
                break
            time.sleep(0.3)
        self.keep_last()
        said = f'; the page says {state["message"]!r:.300}' if state and state['message'] else ''
        raise Failed(f'{what}{said}')

    def keep_last(self):
        try:
            png = self.engine.screenshot()
            with open(os.path.join(WORK, f'last-{self.engine.name}-{self.case}.png'), 'wb') as out:
                out.write(png)
        except Exception:
            pass

    def frame(self, name, what):
        return self.wait(lambda s: s['frame'] == NATIVE[name], what)

    def launcher(self, what='the launcher did not show'):
        return self.wait(lambda s: s['navy'] and 0 < s['navy'][2] - s['navy'][0] < 400, what)

    def message(self, what):
        return self.wait(lambda s: s['message'] is not None, what)

    def point(self, x, y):
        box = self.engine.js("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                             " return [r.left, r.top, r.width, r.height]; })()")
        return box[0] + (x + 0.5) * box[2] / WIDTH, box[1] + (y + 0.5) * box[3] / HEIGHT

    def click(self, x, y):
        self.engine.click(*self.point(x, y))
        self.engine.move(*self.point(1, 1))

    def run_point(self, state):
        """Where "Run Mivora" is in the launcher: dialog units from the caption bar's size."""
        x0, y0, x1, y1 = state['navy']
        base_x = -(-4 * (x1 - x0 - 1) // LAUNCHER_WIDTH)
        return x0 + 1 + 72 * base_x // 4, y1 + 2 + 12 * (y1 - y0 + 1 - 4) // 8

    def to_contents(self, url):
        self.engine.goto(url)
        self.click(*self.run_point(self.launcher()))
        self.frame('menu', 'Run did not bring the contents page')

    def to_article(self, url):
        self.to_contents(url)
        self.click(*LINK)
        self.frame('page', f'{link["command"]} did not open as natively')


# ---- the cases ----------------------------------------------------------------------------------
def case_launcher(page, host):
    began = time.time()
    page.engine.goto(host.url)
    page.launcher()
    missing = [path for path, code in host.requests if code >= 400]
    if missing:
        raise Failed(f'the start asked for files the site does not have: {missing}')
    return f'{time.time() - began:.2f} s from navigation'


def case_wire(page, host):
    """The first visit from a host that compresses nothing: at most 3 MB, the service worker's
    copies included."""
    page.engine.goto(host.url)
    page.launcher()
    time.sleep(3)
    if host.sent > 3_000_000:
        raise Failed(f'the first visit took {host.sent} bytes from the host, more than 3 MB')
    return f'{host.sent / 1e6:.2f} MB sent'


def case_run_by_click(page, host):
    page.to_contents(host.url)


def case_run_by_tap(page, host):
    page.engine.goto(host.url)
    page.engine.tap(*page.point(*page.run_point(page.launcher())))
    page.frame('menu', 'a tap on Run did not bring the contents page')
    page.engine.tap(*page.point(*LINK))
    page.wait(lambda s: s['frame'] not in (NATIVE['menu'], None), 'a tap on the link did not open its article')


def case_run_by_keys(page, host):
    page.engine.goto(host.url)
    page.launcher()
    page.engine.key('Tab')
    page.engine.key(' ')
    page.frame('menu', 'Tab and Space did not press Run')


def case_article(page, host):
    page.to_article(host.url)


def case_scroll(page, host):
    page.to_article(host.url)
    for _ in range(3):
        page.engine.wheel(*page.point(1, 1), 100)
        time.sleep(0.3)
    page.frame('scrolled', 'three notches of the wheel did not scroll as natively')


def case_esc(page, host):
    page.to_article(host.url)
    page.engine.key('Escape')
    page.frame('back', 'Esc did not come back to the contents page')
    shots = os.environ.get('MIVORA_SHOTS')
    if shots:
        os.makedirs(shots, exist_ok=True)
        png = page.engine.screenshot()
        with open(os.path.join(shots, f'{page.engine.name}-contents-after-esc.png'), 'wb') as out:
            out.write(png)
    page.click(*LINK)
    page.frame('page', 'after Esc the link does not open its article again')


def case_back(page, host):
    page.to_article(host.url)
    page.engine.back()
    page.frame('back', 'the browser\'s Back did not come back to the contents page')
    page.click(*LINK)
    page.frame('page', 'after Back the link does not open its article again')


def case_x(page, host):
    page.to_article(host.url)
    page.engine.key('x')
    state = page.message('X did not end the magazine')
    if 'The magazine has ended' not in state['message']:
        raise Failed(f'after X the page says {state["message"]!r}')
    # The end is no error: nothing uncaught reaches the browser's console (Firefox told one).
    time.sleep(1)
    page.engine.log.flush()
    with open(page.engine.log.name, errors='replace') as log:
        uncaught = [line.strip() for line in log if re.search(r'uncaught exception|^EXCEPTION ', line)]
    if uncaught:
        raise Failed(f'the end left {uncaught[0]!r:.200}')


def case_sound(page, host):
    """The music plays through an audio worklet where the engine has one, every buffer of the
    program's mixer as it made it."""
    sound = Host(sound_site)
    try:
        page.to_contents(sound.url)
        state = None
        end = time.time() + TIMEOUT
        while time.time() < end:
            state = page.engine.js(SOUND_PROBE)
            if state['state'] == 'running' and state['kind']:
                break
            time.sleep(0.3)
        if not state['worklet']:
            raise Unsupported('the engine has no audio worklet')
        if state['state'] != 'running':
            raise Unsupported(f'the engine plays no sound here (its audio context is {state["state"]})')
        if state['kind'] != 'AudioWorkletNode':
            raise Failed(f'the sound goes through a {state["kind"]}')
        page.engine.js(SOUND_WATCH)
        end = time.time() + TIMEOUT
        while time.time() < end:
            heard = page.engine.js('mivoraHeard')
            if heard['matched'] >= 20 and heard['loud']:
                return f'{heard["matched"]} buffers played as the mixer made them'
            if heard['different']:
                raise Failed(f'buffer {heard["different"]} played other samples than the mixer made')
            time.sleep(0.3)
        raise Failed(f'the worklet played {heard}')
    finally:
        sound.stop()


# The sound's node, and a watch on what goes to the worklet and what it says it played.
SOUND_PROBE = '''(() => { const sdl = Module.SDL2 || {}, node = sdl.audio && sdl.audio.scriptProcessorNode;
  return {worklet: typeof AudioWorkletNode === 'function', state: sdl.audioContext ? sdl.audioContext.state : null,
          kind: node && node.node ? node.node.constructor.name : node ? node.constructor.name : null}; })()'''
SOUND_WATCH = '''(() => { const sound = Module.SDL2.audio.scriptProcessorNode, port = sound.node.port;
  const hash = (h, samples) => { const words = new Uint32Array(samples.buffer, samples.byteOffset, samples.length);
    for (let i = 0; i < words.length; i++) h = Math.imul(h ^ words[i], 16777619) >>> 0; return h; };
  const sent = new Map(), post = port.postMessage;
  window.mivoraHeard = {matched: 0, loud: false, different: 0};
  port.postMessage = function (message, transfer) {
    if (message && message.data) sent.set(message.n, [message.data.reduce(hash, 0x811c9dc5),
                                                      message.data.some(c => c.some(v => Math.abs(v) > 0.01))]);
    return post.call(this, message, transfer);
  };
  port.addEventListener('message', event => {
    const played = event.data.played;
    if (!played || !sent.has(played.n)) return;
    const [hashed, loud] = sent.get(played.n);
    sent.delete(played.n);
    if (hashed !== played.hash) mivoraHeard.different = played.n;
    else { mivoraHeard.matched++; mivoraHeard.loud = mivoraHeard.loud || loud; }
  });
  return true; })()'''


def case_start_bound(page, host):
    """A program that cannot start, or starts and never draws, is told, not waited for."""
    def packed(text, name):  # as long as files.json says the file is
        return lzma.compress(text.ljust(listing['program'][name], b' '), format=lzma.FORMAT_ALONE)
    for name, file, body, said in [('unloadable', 'mivora.wasm.lzma', packed(b'not a program', 'mivora.wasm'),
                                    'could not start its program'),
                                   ('damaged', 'mivora.data.lzma', b'\x5d\0\0\x80\0' + b'\xff' * 8 + b'\1' * 20,
                                    'its compressed copy is damaged'),
                                   ('silent', 'mivora.js.lzma', packed(b'void 0;', 'mivora.js'), 'had not drawn anything')]:
        folder = os.path.join(WORK, 'site-' + name)
        if not os.path.exists(folder):
            shutil.copytree(site, folder)
            with open(os.path.join(folder, file), 'wb') as out:
                out.write(body)
        broken = Host(folder)
        try:
            page.engine.goto(broken.url)
            state = page.message(f'{name}: the page waits without a word')
            if said not in state['message']:
                raise Failed(f'{name}: the page says {state["message"]!r}')
        finally:
            broken.stop()


def case_exit(page, host):
    """Exit in the launcher ends the magazine as X does."""
    page.engine.goto(host.url)
    x, y = page.run_point(page.launcher())
    page.click(x, y + 60 * (page.launcher()['navy'][3] - page.launcher()['navy'][1] + 1 - 4) // 8)  # Exit
    state = page.message('Exit did not end the magazine')
    if 'The magazine has ended' not in state['message']:
        raise Failed(f'after Exit the page says {state["message"]!r}')


def kept(page):
    return page.engine.js("caches.keys().then(names => Promise.all(names.map(name => caches.open(name)"
                          ".then(c => c.keys()).then(keys => [name, keys.map(k => k.url)])))).then(Object.fromEntries)")


def wait_kept(page, test, what):
    end = time.time() + TIMEOUT
    while time.time() < end:
        got = kept(page)
        if test(got):
            return got
        time.sleep(0.5)
    raise Failed(f'{what}: the service worker keeps {got}')


def case_offline(page, host):
    page.engine.goto(host.url)
    page.launcher()
    # Every file of the start, as the page loads it (the copy files.json names, if any).
    start = [host.url + name + ('.lzma' if name in listing['lzma'] else '.gz' if name in listing['gzip'] else '')
             for name in list(listing['program']) + list(listing['issue'])]
    wait_kept(page, lambda got: all(url in got.get('mivora', []) for url in start), 'the first visit was not kept')
    host.stop()
    page.to_contents(host.url)


def case_failing_issue(page, host):
    other = Host(site)  # another site, one that sends no CORS header
    blob = host.url.rstrip('/')
    try:
        for address in ['missing.rs', 'notes.rs', 'javascript:alert(1)', 'data:,x', f'blob:{blob}/x',
                        'http://[bad', f'{other.url}mivora.rs']:
            page.engine.goto(host.url + '?issue=' + address)
            state = page.message(f'?issue={address}: no message')
            if not state['another']:
                raise Failed(f'?issue={address}: the message has no field to open another issue')
            if 'could not' not in state['message']:
                raise Failed(f'?issue={address}: the page says {state["message"]!r}')
    finally:
        other.stop()


def case_issue_elsewhere(page, host):
    """An issue from another site that lets others read it: the page's policy lets it in, and the
    service worker does not keep it."""
    other = Host(site, cors=True)
    try:
        page.to_contents(host.url + '?issue=' + other.url + 'mivora.rs')
        time.sleep(1)
        outside = [url for urls in kept(page).values() for url in urls if not url.startswith(host.url)]
        if outside:
            raise Failed(f'the service worker keeps {outside}, outside its scope')
    finally:
        other.stop()


def case_kept_issues(page, host):
    for name in 'abcd':
        page.engine.goto(f'{host.url}?issue=issues/{name}/mivora.rs')
        page.launcher(f'?issue=issues/{name}/mivora.rs: the launcher did not show')
    issues = wait_kept(page, lambda got: any('issues/d/' in url for url in got.get('mivora-issues', [])),
                       'the issue in use was not kept')['mivora-issues']
    folders = sorted({url.split('issues/')[1][0] for url in issues})
    if folders != ['b', 'c', 'd']:
        raise Failed(f'of four other issues the service worker keeps {folders}, not the last three')


STORAGE = '/home/web_user/.config/'


def case_full_cache(page, host):
    """A site whose storage is full (where the driver can make it so) and one whose every copy
    the cache refuses, as a full one does: the service worker keeps nothing, and the page still
    starts from the network, the first time and the next."""
    refusing = Host(refusing_site)
    tried = []
    try:
        for how, url in [('full', host.url), ('refused', refusing.url)]:
            if how == 'full':
                try:
                    page.engine.limit_storage(url.rstrip('/'), 200_000)
                except Unsupported:
                    continue
            page.engine.goto(url)
            page.launcher(f'{how}: the launcher did not show')
            time.sleep(2)  # the service worker has tried to keep what the page loaded
            page.to_contents(url)
            if any('mivora.wasm' in kept_url for urls in kept(page).values() for kept_url in urls):
                raise Failed(f'{how}: the cache took the program after all')
            tried.append(how)
    finally:
        refusing.stop()
    return ' and '.join(tried)


def case_two_pages(page, host):
    """Two pages of the reader (the page and a frame of it): each one's sync keeps what the
    other wrote, and what one deleted stays deleted."""
    engine = page.engine
    engine.goto(host.url)
    page.launcher()

    def sync(where):
        return engine.js(f'(async () => {{ const w = {where}; const t = Date.now();'
                         f' while (!((w.Module.storedAt || 0) > t)) await new Promise(r => setTimeout(r, 100)); }})()')

    def write(where, name):
        engine.js(f"{where}.Module.FS.writeFile('{STORAGE}{name}', '{name}')")

    write('window', 'first')
    write('window', 'shared')
    sync('window')
    engine.js(f"""new Promise(resolve => {{ const f = document.createElement('iframe'); f.id = 'second';
        f.src = '{host.url}'; f.style = 'position:fixed;left:0;top:0;width:320px;height:240px';
        f.onload = () => resolve(); document.body.append(f); }})""")
    second = "document.getElementById('second').contentWindow"
    end = time.time() + TIMEOUT
    while not engine.js(f"!!({second}.Module && {second}.Module.storedAt)"):
        if time.time() > end:
            raise Failed('the second page did not start')
        time.sleep(0.5)
    if not engine.js(f"{second}.Module.FS.analyzePath('{STORAGE}shared').exists"):
        raise Failed('the second page does not read what the first one stored')
    write('window', 'later')
    engine.js(f"Module.FS.unlink('{STORAGE}shared')")
    sync('window')
    write(second, 'theirs')
    sync(second)
    sync('window')
    sync(second)
    names = engine.js(f"""new Promise(resolve => {{ const open = indexedDB.open('/home/web_user/.config');
        open.onsuccess = () => {{ const all = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
        all.onsuccess = () => resolve(all.result.map(k => k.split('/').pop())); }}; }})""")
    lost = [n for n in ('first', 'later', 'theirs') if n not in names]
    if lost or 'shared' in names:
        raise Failed(f'after both pages synced the storage holds {sorted(names)}')


def case_policy(page, host):
    page.engine.goto(host.url)
    page.launcher()
    policy = page.engine.js("(document.querySelector('meta[http-equiv=Content-Security-Policy]') || {}).content || ''")
    for part in ("script-src 'self'", "'wasm-unsafe-eval'", "object-src 'none'", "base-uri 'none'"):
        if part not in policy:
            raise Failed(f'the policy {policy!r} lacks {part}')
    ran = page.engine.js("""new Promise(resolve => {
        document.addEventListener('securitypolicyviolation', e => resolve('refused'), {once: true});
        const s = document.createElement('script'); s.textContent = 'window.injected = 1'; document.body.append(s);
        setTimeout(() => resolve(window.injected ? 'ran' : 'refused'), 1000); })""")
    if ran != 'refused':
        raise Failed('a script written into the page ran')


def case_published_name(page, host):
    folder = os.path.join(WORK, f'published-{page.engine.name}')
    shutil.rmtree(folder, ignore_errors=True)
    subprocess.run([os.path.join(BUILD, 'mivora-tool'), 'publish', os.path.join(BUILD, 'issue', 'mivora.rs'), folder,
                    '--title', 'Night & Day'], check=True, stdout=subprocess.DEVNULL)
    published = Host(folder)
    try:
        page.engine.goto(published.url)
        page.launcher()
        names = page.engine.js("""fetch(document.querySelector('link[rel=manifest]').href).then(r => r.json())
            .then(m => [document.title, m.name, m.short_name, m.description, document.querySelector('#start h1').textContent])""")
        if names[:3] != ['Night & Day'] * 3 or 'Night & Day' not in names[3] or names[4] != 'Night & Day':
            raise Failed(f'the page\'s title, the manifest\'s names and the heading are {names}')
        missing = [path for path, code in published.requests if code >= 400]
        if missing:
            raise Failed(f'the start asked for files the published folder does not have: {missing}')
    finally:
        published.stop()


CASES = [(name[5:].replace('_', ' '), f) for name, f in list(globals().items()) if name.startswith('case_')]
# MIVORA_CASES=launcher,esc runs only the cases so named.
if os.environ.get('MIVORA_CASES'):
    CASES = [(name, f) for name, f in CASES if name in os.environ['MIVORA_CASES'].split(',')]


def main():
    failed = 0
    sound = sound_server()
    for engine_name in ONLY:
        for name, case in CASES:
            log = open(os.path.join(WORK, f'{engine_name}-{name.replace(" ", "-")}.log'), 'w')
            host = Host(site)
            began = time.time()
            run = {}

            def attempt():
                try:
                    run['engine'] = ENGINES[engine_name](1280, 800, log)
                    run['detail'] = case(Page(run['engine'], name.replace(' ', '-')), host)
                except Exception as error:  # noqa: BLE001 a failing case tells and the next one runs
                    run['error'] = error

            # A browser that stops answering ends its case, not the run.
            worker = threading.Thread(target=attempt, daemon=True)
            worker.start()
            worker.join(CASE_LIMIT)
            if worker.is_alive():
                run['error'] = Failed(f'the case did not end within {CASE_LIMIT} s')
            if isinstance(run.get('error'), Unsupported):
                print(f'{engine_name}: {name}: not tried: {run["error"]}', flush=True)
            elif 'error' in run:
                failed += 1
                error = run['error']
                reason = str(error) if isinstance(error, Failed) else ''.join(
                    traceback.format_exception_only(type(error), error)).strip()
                print(f'{engine_name}: {name}: FAIL: {reason} ({time.time() - began:.0f} s)', flush=True)
            else:
                print(f'{engine_name}: {name}: ok' + (f' ({run["detail"]})' if run.get('detail') else ''), flush=True)
            if run.get('engine'):
                try:
                    run['engine'].close()
                except Exception:  # noqa: BLE001 gone already
                    pass
            host.stop()
            log.close()
    if sound:
        end_group(sound)
    sys.exit(1 if failed else 0)


main()
