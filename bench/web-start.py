#!/usr/bin/python3
"""The web reader's start and idle in headless Chromium on loopback, served by scripts/serve-web
from BUILD/web: the bytes on the wire until the launcher is drawn (with brotli, which Chromium
asks for, and with gzip alone), the time from navigation to the launcher drawn (median of RUNS
first visits: no cache, no service worker), and idle on the contents page with the music off
(F9) the share of a core and the wake-ups a second of the page's main thread, beside the share of
its renderer and of all of Chromium; each beside the figure before the web reader was reworked.
Not a test: the figures depend on the machine.   bench/web-start.py [BUILD_DIR] [RUNS] [SECONDS]"""
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'tests', 'e2e'))
from devtools import Chromium  # noqa: E402

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, '..', 'build'))
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
SECONDS = float(sys.argv[3]) if len(sys.argv) > 3 else 20
TICKS = os.sysconf('SC_CLK_TCK')


def processes(root):
    """Chromium's processes under `root`, by --type (the browser itself: 'browser')."""
    children = {}
    for pid in filter(str.isdigit, os.listdir('/proc')):
        try:
            with open(f'/proc/{pid}/stat') as stat:
                ppid = int(stat.read().rsplit(')', 1)[1].split()[1])
            children.setdefault(ppid, []).append(int(pid))
        except (OSError, IndexError, ValueError):
            pass
    found, todo = {}, [root]
    while todo:
        pid = todo.pop()
        try:
            with open(f'/proc/{pid}/cmdline', 'rb') as cmdline:
                # Chromium rewrites its processes' titles: the arguments joined by blanks.
                args = cmdline.read().replace(b'\0', b' ').split()
        except OSError:
            continue
        kind = next((a[7:].decode() for a in args if a.startswith(b'--type=')), 'browser')
        found.setdefault(kind, []).append(pid)
        todo += children.get(pid, [])
    return found


def cpu_ticks(pids):
    total = 0
    for pid in pids:
        try:
            with open(f'/proc/{pid}/stat') as stat:
                fields = stat.read().rsplit(')', 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except (OSError, IndexError):
            pass
    return total


def main_thread(pid):
    """CPU ticks and wake-ups (the times it went to sleep of its own) of a process's main thread."""
    ticks = cpu_ticks([f'{pid}/task/{pid}'])  # a thread's stat, as a process's
    try:
        with open(f'/proc/{pid}/task/{pid}/status') as status:
            return ticks, next(int(line.split()[1]) for line in status if line.startswith('voluntary_ctxt_switches'))
    except (OSError, StopIteration):
        return ticks, 0


def page_renderer(renderers):
    """The renderer that runs the page: the one with the program's worker threads."""
    def workers(pid):
        try:
            return sum(open(f'/proc/{pid}/task/{tid}/comm').read().startswith('DedicatedWorker')
                       for tid in os.listdir(f'/proc/{pid}/task'))
        except OSError:
            return 0
    return max(renderers, key=workers)


def main():
    server = subprocess.Popen([sys.executable, os.path.join(HERE, '..', 'scripts', 'serve-web'),
                               os.path.join(BUILD, 'web'), '0'], stdout=subprocess.PIPE, text=True)
    url = server.stdout.readline().split()[1]
    wire = {}

    def note(message):
        if message.get('method') == 'Network.loadingFinished':
            wire[message['params']['requestId']] = message['params']['encodedDataLength']

    chrome = Chromium(1280, 800, extra_args=['--autoplay-policy=no-user-gesture-required'], on_event=note)
    try:
        call, evaluate = chrome.call, chrome.evaluate
        call('Page.enable')
        call('Network.enable')
        call('Network.setCacheDisabled', cacheDisabled=True)
        call('Network.setBypassServiceWorker', bypass=True)

        def start(encodings=None):
            """Navigation to the launcher drawn: seconds and bytes on the wire."""
            call('Network.setExtraHTTPHeaders', headers={'Accept-Encoding': encodings} if encodings else {})
            call('Page.navigate', url='about:blank')
            wire.clear()
            call('Page.navigate', url=url)
            end = time.time() + 120
            while time.time() < end:
                try:
                    drawn = evaluate("performance.getEntriesByName('mivora-drawn').map(e => e.startTime)[0] || 0")
                except RuntimeError:
                    drawn = 0
                if drawn:
                    return drawn / 1000, sum(wire.values())
                time.sleep(0.05)
            raise RuntimeError('the launcher was not drawn within 120 s')

        _, gzip_bytes = start('gzip')
        times, brotli_bytes = [], 0
        for _ in range(RUNS):
            seconds, brotli_bytes = start()
            times.append(seconds)
        print(f'web-start: on the wire until the launcher: {brotli_bytes / 1e6:.2f} MB (brotli), '
              f'{gzip_bytes / 1e6:.2f} MB (gzip only); goal at most 3 MB, before 4.83 MB gzipped')
        print(f'web-start: navigation -> launcher drawn, median of {RUNS}: {statistics.median(times):.2f} s '
              f'(min {min(times):.2f}, max {max(times):.2f}); goal at most 2 s, before 2.85-3.56 s')

        # Idle: Run Mivora (Enter after Tab), the contents page, the music off (F9).
        def key(vk, name, code):
            for kind in ('keyDown', 'keyUp'):
                call('Input.dispatchKeyEvent', type=kind, key=name, code=code, windowsVirtualKeyCode=vk,
                     nativeVirtualKeyCode=vk)
                time.sleep(0.2)

        key(9, 'Tab', 'Tab')
        key(13, 'Enter', 'Enter')
        time.sleep(15)  # the opening cover
        key(120, 'F9', 'F9')
        time.sleep(3)
        found = processes(chrome.process.pid)
        page = page_renderer(found.get('renderer', [chrome.process.pid]))
        before = {kind: cpu_ticks(pids) for kind, pids in found.items()}
        main_before = main_thread(page)
        page_before = cpu_ticks([page])
        time.sleep(SECONDS)
        used = {kind: (cpu_ticks(pids) - before[kind]) / TICKS / SECONDS * 100 for kind, pids in found.items()}
        main_after = main_thread(page)
        main_used = (main_after[0] - main_before[0]) / TICKS / SECONDS * 100
        wakeups = (main_after[1] - main_before[1]) / SECONDS
        page_used = (cpu_ticks([page]) - page_before) / TICKS / SECONDS * 100
        print(f'web-start: idle on the contents page, music off, {SECONDS:.0f} s: the page\'s main thread '
              f'{main_used:.1f} % of a core, {wakeups:.0f} wake-ups a second; goal at most 2 %, before 3-5 % '
              'and about 230 wake-ups a second')
        print(f'web-start: the page\'s renderer with its threads {page_used:.1f} %, all of Chromium '
              f'{sum(used.values()):.1f} % ({", ".join(f"{k} {v:.1f}" for k, v in sorted(used.items()))}); '
              'before 10-13 % all of Chromium')
    finally:
        chrome.close()
        server.terminate()


if __name__ == '__main__':
    main()
