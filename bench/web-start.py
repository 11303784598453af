#!/usr/bin/python3
"""The web reader's start, idle and scroll in each browser engine (tests/web/engines.py), on
loopback, from hosts that count the bytes they send:
  plain       python's static server as it is: no headers, no compression
  compressing scripts/serve-web: the .br/.gz copies, else gzip on the fly
For every site (a web build's folder, build/web by default) and engine: the bytes sent for a
first visit until the launcher is drawn, from each host, and what else came in the seconds
after; the time from navigation to the launcher drawn on the plain host (median of RUNS first
visits, each from a fresh profile); then, on the contents page with the music off (F9), the
share of a core of the page's process and of the whole browser; and the times between frames
while Down is held in an article.
Not a test: the figures depend on the machine.
   bench/web-start.py [--engines chromium,firefox,webkit] [--runs N] [--seconds S] [SITE...]"""
import argparse
import functools
import http.server
import importlib.machinery
import os
import statistics
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'tests', 'web'))
import engines  # noqa: E402

TICKS = os.sysconf('SC_CLK_TCK')
GOALS = ('goals: at most 3 MB from a plain host (before 8.84 MB), navigation -> launcher at most 1.5 s '
         '(before 0.32-0.41 s in Chromium and Firefox, never in WebKitGTK), idle at most 2 % of a core')
engines.KEYS.setdefault('F9', ('F9', 120, '\ue039'))
SETTLE = 5  # seconds after the launcher for the first visit's last requests


def counting(handler):
    """`handler` with every byte it writes added to its server's `sent`."""
    class Counting(handler):
        def setup(self):
            super().setup()
            write, server = self.wfile.write, self.server

            def counted(data):
                with server.lock:
                    server.sent += len(data)
                return write(data)
            self.wfile.write = counted

        def log_message(self, *args):
            pass
    return Counting


def serve(site, kind):
    if kind == 'plain':
        handler = http.server.SimpleHTTPRequestHandler
    else:
        serve_web = importlib.machinery.SourceFileLoader(
            'serve_web', os.path.join(HERE, '..', 'scripts', 'serve-web')).load_module()
        handler = serve_web.Handler
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(counting(handler), directory=site))
    server.sent, server.lock = 0, threading.Lock()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def descendants(root):
    """The processes under `root` (itself too): pid -> name."""
    children = {}
    for pid in filter(str.isdigit, os.listdir('/proc')):
        try:
            with open(f'/proc/{pid}/stat') as stat:
                text = stat.read()
            children.setdefault(int(text.rsplit(')', 1)[1].split()[1]), []).append(int(pid))
        except (OSError, IndexError, ValueError):
            pass
    found, todo = {}, [root]
    while todo:
        pid = todo.pop()
        try:
            with open(f'/proc/{pid}/comm') as comm:
                found[pid] = comm.read().strip()
        except OSError:
            continue
        todo += children.get(pid, [])
    return found


def ticks(pid):
    try:
        with open(f'/proc/{pid}/stat') as stat:
            fields = stat.read().rsplit(')', 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except (OSError, IndexError):
        return 0


def root_process(engine):
    return {'chromium': lambda: engine.browser.process.pid, 'firefox': lambda: engine.process.pid,
            'webkit': lambda: engine.driver.pid}[engine.name]()


def hold(engine, name, ms):
    key, vk, value = engines.KEYS[name]
    if engine.name == 'chromium':
        for kind in ('keyDown', 'keyUp'):
            engine.browser.call('Input.dispatchKeyEvent', type=kind, key=name, code=key,
                                windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk)
            if kind == 'keyDown':
                time.sleep(ms / 1000)
    else:
        engine._actions({'type': 'key', 'id': 'keyboard', 'actions': [
            {'type': 'keyDown', 'value': value}, {'type': 'pause', 'duration': ms}, {'type': 'keyUp', 'value': value}]})


def drawn_after(engine, seconds):
    """Seconds from navigation to the launcher drawn, None when it was not within `seconds`."""
    end = time.time() + seconds
    while time.time() < end:
        try:
            drawn = engine.js("performance.getEntriesByName('mivora-drawn').map(e => e.startTime)[0] || 0")
        except engines.EngineError:
            drawn = 0
        if drawn:
            return drawn / 1000
        time.sleep(0.05)
    return None


def measure(site, name, runs, seconds, log):
    hosts = {kind: serve(site, kind) for kind in ('plain', 'compressing')}
    url = {kind: f'http://127.0.0.1:{server.server_address[1]}/' for kind, server in hosts.items()}
    result = {'sent': {}, 'times': []}
    try:
        for kind in ('compressing', 'plain'):
            for run in range(runs if kind == 'plain' else 1):
                engine = engines.ENGINES[name](1280, 800, log)
                try:
                    hosts[kind].sent = 0
                    engine.goto(url[kind])
                    seconds_drawn = drawn_after(engine, 60)
                    at_launcher = hosts[kind].sent
                    # What the service worker fetches after the start, if anything.
                    time.sleep(SETTLE)
                    result['sent'][kind] = (at_launcher, seconds_drawn is not None, hosts[kind].sent)
                    if kind == 'compressing':
                        break
                    result['times'].append(seconds_drawn)
                    if run < runs - 1 or seconds_drawn is None:
                        continue
                    result.update(idle_and_scroll(engine, seconds))
                finally:
                    engine.close()
    finally:
        for server in hosts.values():
            server.shutdown()
    return result


def idle_and_scroll(engine, seconds):
    # Run Mivora (Tab, Enter), the opening cover, the music off.
    engine.key('Tab')
    engine.key('Enter')
    time.sleep(15)
    engine.key('F9')
    time.sleep(3)
    processes = descendants(root_process(engine))
    before = {pid: ticks(pid) for pid in processes}
    time.sleep(seconds)
    used = {pid: (ticks(pid) - before[pid]) / TICKS / seconds * 100 for pid in processes}
    page = max(used, key=used.get)
    figures = {'idle': used[page], 'idle_all': sum(used.values()), 'idle_page': processes[page]}
    # The first link of the contents page (Tab, Enter), then Down held for four seconds.
    engine.key('Tab')
    engine.key('Enter')
    time.sleep(3)
    engine.js("""(() => { const c = document.getElementById('canvas').getContext('2d'), put = c.putImageData;
        window.benchFrames = [];
        c.putImageData = function (...a) { benchFrames.push(performance.now()); return put.apply(this, a); };
        return true; })()""")
    hold(engine, 'ArrowDown', 4000)
    frames = engine.js('benchFrames')
    gaps = sorted(b - a for a, b in zip(frames, frames[1:]))
    if len(gaps) >= 10:
        figures['scroll'] = (len(frames), statistics.median(gaps), gaps[int(len(gaps) * 0.95)], gaps[-1])
    return figures


def report(site, name, r):
    def mb(sent):
        if not sent:
            return '-'
        return f'{sent[0] / 1e6:.2f} MB' + ('' if sent[1] else ' (not drawn)') + \
            (f' ({sent[2] / 1e6:.2f} MB {SETTLE} s later)' if sent[2] != sent[0] else '')

    times = [t for t in r['times'] if t is not None]
    line = f'web-start: {os.path.basename(os.path.normpath(site))} {name}: sent {mb(r["sent"].get("plain"))} plain, ' \
           f'{mb(r["sent"].get("compressing"))} compressing; '
    if times:
        line += f'launcher after {statistics.median(times):.2f} s (min {min(times):.2f}, max {max(times):.2f}'
        line += f', {len(r["times"]) - len(times)} never)' if len(times) < len(r['times']) else ')'
    else:
        line += 'launcher never drawn'
    if 'idle' in r:
        line += f'; idle {r["idle"]:.1f} % ({r["idle_page"]}), {r["idle_all"]:.1f} % all'
    if 'scroll' in r:
        count, median, p95, worst = r['scroll']
        line += f'; scroll {count} frames, between them {median:.1f} ms median, {p95:.1f} p95, {worst:.1f} max'
    print(line, flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--engines', default='chromium,firefox,webkit')
    parser.add_argument('--runs', type=int, default=3)
    parser.add_argument('--seconds', type=float, default=20)
    parser.add_argument('sites', nargs='*', default=[os.path.join(HERE, '..', 'build', 'web')])
    args = parser.parse_args()
    with open(os.devnull, 'w') as log:
        for site in args.sites:
            for name in args.engines.split(','):
                try:
                    report(site, name, measure(os.path.abspath(site), name, args.runs, args.seconds, log))
                except Exception as error:  # noqa: BLE001 (the next engine still runs)
                    print(f'web-start: {site} {name}: {error}', flush=True)
    print('web-start: ' + GOALS)


if __name__ == '__main__':
    main()
