#!/usr/bin/env python3
"""The page in headless Chromium, driven over its DevTools protocol in real time (threads do
not start under virtual time): the mouse clicks "Run Mivora" in the launcher drawn on the
canvas, the contents page must settle to the native program's frame, then a click on its first
link must bring the article's native frame; S must download its text, Ctrl+C must hand the
browser's clipboard what the native program copies, and settings saved in the setup dialog must
come back on the next visit. Frames are compared at the program's own 5-bit
precision. Then one case for each way readers meet the page: every pixel ratio, the keyboard,
a game controller (a stand-in for the browser's gamepad support), a phone by touch, full screen, the ends and failing issues, the start's weight, a plain static
host and offline, file:// and no script, and a folder made by `mivora-tool publish`.
Each case tells its own line; a failing one does not stop the cases after it.
Usage: browser.py BUILD SOURCE WORK (MIVORA_SHOTS=DIR keeps screenshots of a phone and a DPR 2
desktop there, and of the page after X and for a missing ?issue=)"""
import base64
import contextlib
import json
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'e2e'))
from devtools import Chromium  # noqa: E402

BUILD, SOURCE, WORK = sys.argv[1:4]
WIDTH, HEIGHT = 640, 480
TIMEOUT = 180  # seconds of real time for each wait; the machine may be busy


class CaseFailed(Exception):
    pass


def fail(message):
    raise CaseFailed(message)


def rgb_of_png(path):
    return subprocess.run(['convert', path, '-depth', '8', 'rgb:-'], check=True,
                          capture_output=True).stdout


def save_png(rgb, path):
    subprocess.run(['convert', '-size', f'{WIDTH}x{HEIGHT}', '-depth', '8', 'rgb:-', path],
                   input=rgb, check=True)


def replay(folder, script):
    with open(os.path.join(folder, 'script.txt'), 'w') as out:
        out.write(script)
    # A reading place of its own: the run starts on the contents page, whatever ran before.
    state = os.path.join(folder, 'state')
    shutil.rmtree(state, ignore_errors=True)
    subprocess.run([os.path.join(BUILD, 'mivora-replay'), 'script.txt'], cwd=folder, check=True,
                   stdout=subprocess.DEVNULL, env=dict(os.environ, XDG_STATE_HOME=state))


def differing(a, b):
    """Pixels whose colour differs in the top five bits of a channel."""
    return sum(1 for i in range(0, len(a), 3)
               if any((a[i + k] >> 3) != (b[i + k] >> 3) for k in range(3)))


# ---- the native frames and the served folder ------------------------------------------------
os.makedirs(WORK, exist_ok=True)
site = os.path.join(WORK, 'site')
shutil.copytree(os.path.join(BUILD, 'web'), site, dirs_exist_ok=True)
native = os.path.join(WORK, 'native')
os.makedirs(native, exist_ok=True)
# Settings without timed effects, music or vsync, so the frames do not depend on speed; the
# page reads the same file beside the issue.
subprocess.run(['bash', '-c', f'source {SOURCE}/tests/e2e/lib.bash && cfg_write mivora.cfg "${{QUIET_CFG[@]}}"'],
               cwd=native, check=True)
for name in ['mivora.rs', 'Msx0.xm', 'Msx1.xm', 'Msx2.xm']:
    shutil.copy(os.path.join(BUILD, 'issue', name), native)
shutil.copy(os.path.join(native, 'mivora.cfg'), site)
# The page loads only what files.json lists beside the issue.
with open(os.path.join(site, 'files.json')) as files:
    listing = json.load(files)
listing['issue']['mivora.cfg'] = os.path.getsize(os.path.join(site, 'mivora.cfg'))
with open(os.path.join(site, 'files.json'), 'w') as files:
    json.dump(listing, files)
for stale in ('files.json.gz', 'files.json.br'):  # the build's copies of the listing it had
    if os.path.exists(os.path.join(site, stale)):
        os.remove(os.path.join(site, stale))

# The first link of the contents page that shows without scrolling.
layout = json.loads(subprocess.run([os.path.join(BUILD, 'mivora-tool'), 'layout', 'mivora.rs', 'ARTS/menu.lg2'],
                                   cwd=native, check=True, capture_output=True, text=True).stdout)
first_top = layout['lines'][0]['top']
link = next(line for line in layout['lines']
            if (line['command'] or '').upper().startswith('ART:') and line['bottom'] - first_top < 336)
link_x = (link['left'] + link['right']) // 2
link_y = 60 + link['top'] - first_top + (link['bottom'] - link['top']) // 2
# Run, the contents page, the link, S (save the text), X (end).
replay(native, f'dialog 101\nmove 1 1\nms 12000\nframes 2\nshot menu.png\n'
               f'move {link_x} {link_y}\nframes 2\nshot menu-lit.png\nclick {link_x} {link_y}\nmove 1 1\nms 3000\nframes 2\n'
               'shot page.png\ntap 83\nframes 2\ntap 67 ctrl\nframes 2\nclipboard copied.txt\ntap 88\n')
expected_menu = rgb_of_png(os.path.join(native, 'menu.png'))
expected_page = rgb_of_png(os.path.join(native, 'page.png'))
# The contents page with the mouse (or the last tap) on the link.
expected_menu_lit = rgb_of_png(os.path.join(native, 'menu-lit.png'))
if expected_menu == expected_page:
    fail('the native link click did not change the frame')
with open(os.path.join(native, 'art-0.txt'), 'rb') as saved:
    expected_text = saved.read()
with open(os.path.join(native, 'copied.txt'), encoding='utf-8') as copied:
    expected_copy = copied.read()
if not expected_copy:
    fail('the native Ctrl+C put nothing on the clipboard')
# A game controller: the d-pad to "Run Mivora" and A, the contents page, the d-pad to its
# first link (lit), A follows it, B comes back.
pad_run = os.path.join(WORK, 'native-pad')
os.makedirs(pad_run, exist_ok=True)
for name in ['mivora.cfg', 'mivora.rs', 'Msx0.xm', 'Msx1.xm', 'Msx2.xm']:
    shutil.copy(os.path.join(native, name), pad_run)
PAD_STEPS = [('dpdown', None), ('a', 'pad-menu.png'), ('dpright', 'pad-lit.png'), ('a', 'pad-page.png'),
             ('b', 'pad-back.png')]
replay(pad_run, 'pad dpdown\npad a\nmove 1 1\nms 12000\nframes 2\nshot pad-menu.png\npad dpright\nframes 2\n'
                'shot pad-lit.png\npad a\nms 3000\nframes 2\nshot pad-page.png\npad b\nms 3000\nframes 2\n'
                'shot pad-back.png\ntap 88\n')
expected_pad = {shot: rgb_of_png(os.path.join(pad_run, shot)) for _, shot in PAD_STEPS if shot}
if len(set(expected_pad.values())) < 3:
    fail('the native game controller did not change the frames')
# The settings the native setup saves after "Use Scroll" is ticked and Save Setup pressed.
setup_run = os.path.join(WORK, 'native-setup')
os.makedirs(setup_run, exist_ok=True)
for name in ['mivora.cfg', 'mivora.rs']:
    shutil.copy(os.path.join(native, name), setup_run)
replay(setup_run, 'dialog 102\ndialog 666\ndialog 207\ndialog 2\n')
with open(os.path.join(setup_run, 'mivora.cfg'), 'rb') as saved:
    expected_cfg = saved.read()

# ---- the browser ------------------------------------------------------------------------------
server = subprocess.Popen([sys.executable, os.path.join(SOURCE, 'scripts/serve-web'), site, '0'],
                          stdout=subprocess.PIPE, text=True)
url = server.stdout.readline().split()[1]
console = open(os.path.join(WORK, 'console.txt'), 'w')
loaded = [False]


def note(message):
    method = message.get('method')
    if method == 'Runtime.consoleAPICalled':
        args = message['params']['args']
        console.write(' '.join(str(a.get('value', a.get('description', ''))) for a in args) + '\n')
    elif method == 'Runtime.exceptionThrown':
        console.write('EXCEPTION ' + json.dumps(message['params']['exceptionDetails'])[:2000] + '\n')
    elif method == 'Page.loadEventFired':
        loaded[0] = True
    elif method == 'Page.javascriptDialogOpening':
        console.write('DIALOG ' + message['params']['message'] + '\n')
    console.flush()


try:
    chrome = Chromium(WIDTH, HEIGHT, extra_args=['--autoplay-policy=no-user-gesture-required'], on_event=note,
                      log=open(os.path.join(WORK, 'chromium.log'), 'w'))
except RuntimeError as error:
    server.terminate()
    sys.exit(f'FAIL: {error}')
failures, said = [], []
try:
    call, evaluate = chrome.call, chrome.evaluate

    @contextlib.contextmanager
    def case(name):
        """One case: a failure is told and the cases after it run, from a browser set back."""
        said.clear()
        try:
            yield
            print(f'browser: chromium: {name}: ok' + (f' ({said[0]})' if said else ''), flush=True)
        except (CaseFailed, RuntimeError) as error:
            failures.append(name)
            print(f'browser: chromium: {name}: FAIL: {error}', flush=True)
            chrome.on_event = note
            for method, params in (('Emulation.setTouchEmulationEnabled', {'enabled': False}),
                                   ('Emulation.setScriptExecutionDisabled', {'value': False}),
                                   ('Network.emulateNetworkConditions', {'offline': False, 'latency': 0,
                                    'downloadThroughput': -1, 'uploadThroughput': -1}),
                                   ('Network.setCacheDisabled', {'cacheDisabled': False}),
                                   ('Network.setBypassServiceWorker', {'bypass': False}), ('Network.disable', {})):
                try:
                    call(method, **params)
                except RuntimeError:
                    pass

    def canvas():
        data = evaluate('''(() => {
            const c = document.getElementById('canvas');
            const ctx = c && c.width == 640 && c.height == 480 ? c.getContext('2d') : null;
            if (!ctx) return null;
            const d = ctx.getImageData(0, 0, 640, 480).data;
            let s = '';
            for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
            return btoa(s);
        })()''')
        return base64.b64decode(data) if data else None

    def page_point(x, y):
        box = evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                       " return [r.left, r.top, r.width, r.height]; })()")
        return box[0] + (x + 0.5) * box[2] / WIDTH, box[1] + (y + 0.5) * box[3] / HEIGHT

    def click(x, y):
        px, py = page_point(x, y)
        call('Input.dispatchMouseEvent', type='mouseMoved', x=px, y=py)
        time.sleep(0.2)
        call('Input.dispatchMouseEvent', type='mousePressed', x=px, y=py, button='left', clickCount=1)
        time.sleep(0.2)
        call('Input.dispatchMouseEvent', type='mouseReleased', x=px, y=py, button='left', clickCount=1)
        time.sleep(0.2)
        px, py = page_point(1, 1)
        call('Input.dispatchMouseEvent', type='mouseMoved', x=px, y=py)

    def reload():
        loaded[0] = False
        call('Page.reload')
        while not loaded[0]:
            chrome.next_event()

    def tap(code, key):
        for kind in ('keyDown', 'keyUp'):
            call('Input.dispatchKeyEvent', type=kind, key=key, code='Key' + key.upper(),
                 windowsVirtualKeyCode=code, nativeVirtualKeyCode=code)
            time.sleep(0.2)

    def wait_for(test, what):
        end = time.time() + TIMEOUT
        last = None
        while time.time() < end:
            try:
                last = canvas()
            except RuntimeError:  # the page is between two loads
                last = None
            if last and test(last):
                return last
            time.sleep(0.5)
        if last:
            save_png(last, os.path.join(WORK, 'last.png'))
        fail(f'{what} within {TIMEOUT} s (the last frame: {WORK}/last.png; console: {WORK}/console.txt)')

    call('Runtime.enable')
    call('Page.enable')
    # What the program hands the browser's clipboard (headless Chromium has no clipboard to
    # read back from), kept in the page.
    call('Page.addScriptToEvaluateOnNewDocument', source='''if (navigator.clipboard) {
        const write = navigator.clipboard.writeText.bind(navigator.clipboard);
        navigator.clipboard.writeText = text => { window.copied = text; return write(text); };
    }''')
    downloads = os.path.join(WORK, 'downloads')
    call('Page.setDownloadBehavior', behavior='allow', downloadPath=downloads)
    call('Page.navigate', url=url)

    # A dialog's caption bar is the only navy on the canvas: one pixel wider than the dialog
    # each side, its height the font's plus 4, ending 2 pixels above the dialog. Dialog units
    # are a quarter of the base width and an eighth of the font height.
    def navy_box(rgb):
        xs, ys = [], []
        for i in range(0, len(rgb), 3):
            if rgb[i:i + 3] == b'\x00\x00\x80':
                xs.append(i // 3 % WIDTH)
                ys.append(i // 3 // WIDTH)
        return (min(xs), min(ys), max(xs), max(ys)) if xs else None

    def dialog_click(rgb, template_width, x, y):
        x0, y0, x1, y1 = navy_box(rgb)
        base_x = -(-4 * (x1 - x0 - 1) // template_width)
        base_y = y1 - y0 + 1 - 4
        click(x0 + 1 + x * base_x // 4, y1 + 2 + y * base_y // 8)
        time.sleep(0.5)

    def caption_width(rgb):
        box = navy_box(rgb)
        return box[2] - box[0] if box else 0

    def launcher_shows(what):
        return wait_for(lambda rgb: 0 < caption_width(rgb) < 400, what)

    LAUNCHER_WIDTH, SETUP_WIDTH, SETUP_HEIGHT = 145, 213, 223
    with case('the native frames: launcher, contents page, article; S, Ctrl+C, links, Save Setup'):
        launcher = launcher_shows('the launcher did not show')
        save_png(launcher, os.path.join(WORK, 'launcher.png'))
        dialog_click(launcher, LAUNCHER_WIDTH, 72, 12)  # Run Mivora

        menu = wait_for(lambda rgb: differing(rgb, expected_menu) == 0, 'the contents page did not settle to the native frame')
        save_png(menu, os.path.join(WORK, 'menu.png'))
        with open(os.path.join(WORK, 'browser.png'), 'wb') as shot:
            shot.write(base64.b64decode(call('Page.captureScreenshot', format='png')['data']))
        click(link_x, link_y)
        wait_for(lambda rgb: differing(rgb, expected_page) == 0, f'{link["command"]} did not show as natively')

        # S saves the article's text: in the browser as a download.
        tap(83, 's')
        saved = os.path.join(downloads, 'art-0.txt')
        end = time.time() + TIMEOUT
        while not (os.path.exists(saved) and os.path.getsize(saved) == len(expected_text)) and time.time() < end:
            time.sleep(0.5)
        if not os.path.exists(saved):
            fail('S did not download the article as art-0.txt')
        with open(saved, 'rb') as text:
            if text.read() != expected_text:
                fail('the downloaded art-0.txt differs from the native program\'s')

        # Ctrl+C: the same text, as UTF-8, on the browser's clipboard. Control goes down first, as
        # from a keyboard.
        for kind, name, code, vk in (('keyDown', 'Control', 'ControlLeft', 17), ('keyDown', 'c', 'KeyC', 67),
                                     ('keyUp', 'c', 'KeyC', 67), ('keyUp', 'Control', 'ControlLeft', 17)):
            call('Input.dispatchKeyEvent', type=kind, key=name, code=code, windowsVirtualKeyCode=vk,
                 nativeVirtualKeyCode=vk, modifiers=2)
            time.sleep(0.2)
        end = time.time() + TIMEOUT
        while evaluate('window.copied') is None and time.time() < end:
            time.sleep(0.3)
        if evaluate('window.copied') != expected_copy:
            fail(f'Ctrl+C put {evaluate("window.copied")!r:.200} on the clipboard, not what the native program copies')

        # A link opens only as a web page or a mail message: what an issue's link may name runs
        # nowhere in the page.
        opened = evaluate("""(() => { const opened = [], open = window.open;
            window.open = url => { opened.push(url); };
            for (const t of ['https://example.org/a', 'mailto:ed@example.org', 'Readme.TXT',
                             'javascript:alert(1)', ' JavaScript:alert(1)', 'data:text/html,x',
                             'vbscript:x', 'file:///etc/passwd'])
                Module.openLink(t);
            window.open = open;
            return [opened, new URL('Readme.TXT', location.href).href]; })()""")
        if opened[0] != ['https://example.org/a', 'mailto:ed@example.org', opened[1]]:
            fail(f'links opened: {opened[0]}')

        # Save Setup keeps the settings in the browser's storage: X ends the magazine, the page is
        # opened again, "Use Scroll" ticked and saved, and the next visit reads it back.
        cfg_path = '/home/web_user/.config/mivora/mivora.cfg'
        tap(88, 'x')
        reload()
        launcher = launcher_shows('the launcher did not show again')
        dialog_click(launcher, LAUNCHER_WIDTH, 72, 32)  # Enter setup
        setup = wait_for(lambda rgb: caption_width(rgb) > 400, 'the setup dialog did not show')
        x0, y0, x1, y1 = navy_box(setup)
        if y1 + 2 + SETUP_HEIGHT * (y1 - y0 + 1 - 4) // 8 > HEIGHT:
            fail('the setup dialog does not fit the canvas')
        save_png(setup, os.path.join(WORK, 'setup.png'))
        dialog_click(setup, SETUP_WIDTH, 10, 100)  # the box of Use Scroll
        dialog_click(setup, SETUP_WIDTH, 32, 204)  # Save Setup
        dialog_click(setup, SETUP_WIDTH, 32, 180)  # Cancel: saved, and the program ends
        # The page writes its storage back every 2 s: wait for the file, then for a write-back.
        def poll(expression, what):
            end = time.time() + TIMEOUT
            while not evaluate(expression):
                if time.time() > end:
                    fail(what)
                time.sleep(0.5)
        poll(f"Module.FS.analyzePath('{cfg_path}').exists", 'Save Setup wrote no settings')
        saved_at = evaluate('Date.now()')
        poll(f'(Module.storedAt || 0) > {saved_at}', 'the page did not keep the settings in its storage')
        reload()
        launcher_shows('the launcher did not show the third time')
        stored = evaluate(f"Array.from(Module.FS.readFile('{cfg_path}'))")
        if bytes(stored or []) != expected_cfg:
            fail(f'the stored settings are {stored}, not the native program\'s {list(expected_cfg)}')
        said.append(f'{link["command"][4:]} equal the native frames; S downloaded the text the native program'
                    ' saves, Ctrl+C copied it; Save Setup kept the settings for the next visit')

    # ---- the cases of every screen, host and reader -------------------------------------------
    shots = os.environ.get('MIVORA_SHOTS')
    if shots:
        os.makedirs(shots, exist_ok=True)

    def visit(address, width=1280, height=800, dpr=1, mobile=False):
        """A first visit as far as the reader knows: no place to resume from (the browser's
        storage), so Run opens the contents page."""
        call('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=dpr,
             mobile=mobile)
        if address.startswith('http'):
            origin = '/'.join(address.split('/')[:3])
            call('Storage.clearDataForOrigin', origin=origin, storageTypes='indexeddb')
        loaded[0] = False
        call('Page.navigate', url=address)
        while not loaded[0]:
            chrome.next_event()

    def page_state():
        return evaluate("""(() => ({start: document.getElementById('start').hidden,
            message: document.getElementById('message').hidden,
            text: document.getElementById('message').innerText,
            size: parseFloat(getComputedStyle(document.getElementById('message-text')).fontSize),
            isolated: crossOriginIsolated, focused: document.activeElement && document.activeElement.id}))()""")

    def wait_message(what):
        end = time.time() + TIMEOUT
        while time.time() < end:
            try:
                state = page_state()
            except RuntimeError:  # the page is between two loads
                state = {'message': True}
            if not state['message']:
                return state
            time.sleep(0.3)
        fail(f'{what}: the page showed no message')

    def key(name, code, vk, shift=False):
        for kind in ('keyDown', 'keyUp'):
            call('Input.dispatchKeyEvent', type=kind, key=name, code=code, windowsVirtualKeyCode=vk,
                 nativeVirtualKeyCode=vk, modifiers=8 if shift else 0)
            time.sleep(0.15)

    def touch_tap(x, y):
        px, py = page_point(x, y)
        call('Input.dispatchTouchEvent', type='touchStart', touchPoints=[{'x': px, 'y': py}])
        time.sleep(0.1)
        call('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])
        time.sleep(0.3)

    def touch_drag(x0, y0, x1, y1, steps=8):
        px, py = page_point(x0, y0)
        call('Input.dispatchTouchEvent', type='touchStart', touchPoints=[{'x': px, 'y': py}])
        for i in range(1, steps + 1):
            qx, qy = page_point(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)
            call('Input.dispatchTouchEvent', type='touchMove', touchPoints=[{'x': qx, 'y': qy}])
            time.sleep(0.05)
        call('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])
        time.sleep(0.3)

    def dialog_point(rgb, template_width, x, y):
        x0, y0, x1, y1 = navy_box(rgb)
        base_x = -(-4 * (x1 - x0 - 1) // template_width)
        base_y = y1 - y0 + 1 - 4
        return x0 + 1 + x * base_x // 4, y1 + 2 + y * base_y // 8

    def device_shot(dpr):
        png = base64.b64decode(call('Page.captureScreenshot', format='png')['data'])
        width, height = int.from_bytes(png[16:20], 'big'), int.from_bytes(png[20:24], 'big')
        rgb = subprocess.run(['convert', 'png:-', '-depth', '8', 'rgb:-'], input=png, check=True,
                             capture_output=True).stdout
        return png, rgb, width, height

    def fills_its_box(rgb, dpr, what):
        """The canvas keeps 640 x 480 pixels, its box fills the page with the frame's aspect, and the
        page's picture at device resolution shows the frame there: every frame pixel in a
        uniform patch is the colour of the screenshot's pixel under it."""
        box = evaluate("""(() => { const c = document.getElementById('canvas'); const r = c.getBoundingClientRect();
            return [c.width, c.height, r.left, r.top, r.width, r.height, innerWidth, innerHeight]; })()""")
        if box[:2] != [640, 480]:
            fail(f'{what}: the canvas has {box[0]} x {box[1]} pixels')
        left, top, w, h, vw, vh = box[2:]
        if abs(w / h - 4 / 3) > 0.01 or (abs(w - vw) > 1 and abs(h - vh) > 1):
            fail(f'{what}: the canvas box is {w} x {h} in a {vw} x {vh} page')
        _, shot, sw, sh = device_shot(dpr)
        checked = wrong = 0
        for fy in range(8, HEIGHT - 8, 16):
            for fx in range(8, WIDTH - 8, 16):
                colour = rgb[(fy * WIDTH + fx) * 3:(fy * WIDTH + fx) * 3 + 3]
                if any(rgb[((fy + dy) * WIDTH + fx + dx) * 3:((fy + dy) * WIDTH + fx + dx) * 3 + 3] != colour
                       for dy in (-2, 0, 2) for dx in (-2, 0, 2)):
                    continue
                sx = int((left + (fx + 0.5) * w / WIDTH) * dpr)
                sy = int((top + (fy + 0.5) * h / HEIGHT) * dpr)
                if not (0 <= sx < sw and 0 <= sy < sh):
                    continue
                got = shot[(sy * sw + sx) * 3:(sy * sw + sx) * 3 + 3]
                checked += 1
                wrong += any(abs(got[k] - colour[k]) > 8 for k in range(3))
        if checked < 100 or wrong:
            fail(f'{what}: {wrong} of {checked} points of the picture are not where the frame puts them')

    def run_to_the_article(what, press=click):
        launcher = launcher_shows(f'{what}: the launcher did not show')
        press(*dialog_point(launcher, LAUNCHER_WIDTH, 72, 12))  # Run Mivora
        wait_for(lambda rgb: differing(rgb, expected_menu) == 0, f'{what}: Run Mivora did not bring the contents page')
        press(link_x, link_y)
        return wait_for(lambda rgb: differing(rgb, expected_page) == 0, f'{what}: the link did not open its article')


    with case('every pixel ratio'):
        # 1. Any pixel ratio: the picture fills the canvas box and clicks land where they are drawn.
        for dpr in (1, 1.25, 1.5, 2, 3):
            visit(url, dpr=dpr)
            page = run_to_the_article(f'DPR {dpr}')
            fills_its_box(page, dpr, f'DPR {dpr}')
            if dpr == 2 and shots:
                with open(os.path.join(shots, 'desktop-dpr2.png'), 'wb') as out:
                    out.write(device_shot(dpr)[0])
        said.append('every pixel ratio (1, 1.25, 1.5, 2, 3) drawn, sized and clicked alike')

    with case('the keyboard'):
        # 3. The dialogs from the keyboard, with no click first (as on the desktop, no button has
        # the focus at first): Tab twice to "Enter setup", Enter opens it, Esc is its Cancel (the
        # program ends); then Tab and Space press "Run Mivora".
        visit(url)
        launcher_shows('keyboard: the launcher did not show')
        if page_state()['focused'] != 'canvas':
            fail('keyboard: the canvas does not have the focus when the launcher shows')
        key('Tab', 'Tab', 9)
        key('Tab', 'Tab', 9)
        key('Enter', 'Enter', 13)
        wait_for(lambda rgb: caption_width(rgb) > 400, 'keyboard: Tab and Enter did not open the setup')
        key('Tab', 'Tab', 9, shift=True)
        key('ArrowDown', 'ArrowDown', 40)
        key('Escape', 'Escape', 27)
        if 'ended' not in wait_message('keyboard: Esc in the setup')['text']:
            fail('keyboard: Esc in the setup did not cancel it')
        visit(url)
        launcher_shows('keyboard: the launcher did not show again')
        key('Tab', 'Tab', 9)
        key(' ', 'Space', 32)
        wait_for(lambda rgb: differing(rgb, expected_menu) == 0, 'keyboard: Space did not press "Run Mivora"')
        said.append('launcher and setup from the keyboard (Tab, Shift+Tab, arrows, Enter, Space, Esc)')

    with case('a game controller'):
        # A game controller through the browser's gamepad support: a stand-in for
        # navigator.getGamepads, plugged in once the launcher shows; each press is held until the
        # program has read it at its next poll. The frames are the native run's.
        script = call('Page.addScriptToEvaluateOnNewDocument', source='''(() => {
            const pad = {id: 'Test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1, axes: [0, 0, 0, 0],
                         buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
            let plugged = false;
            navigator.getGamepads = () => { if (plugged) window.padPolls++; return plugged ? [pad] : []; };
            window.padPolls = 0;
            window.testPad = {
                plug() { plugged = true; const e = new Event('gamepadconnected'); e.gamepad = pad; dispatchEvent(e); },
                set(button, down) {
                    pad.buttons[button] = {pressed: down, touched: down, value: down ? 1 : 0};
                    pad.timestamp++;
                },
            };
        })();''')['identifier']
        visit(url)
        launcher_shows('game controller: the launcher did not show')
        call('Input.dispatchMouseEvent', type='mouseMoved', x=page_point(1, 1)[0], y=page_point(1, 1)[1])
        evaluate('testPad.plug()')
        PAD_BUTTONS = {'a': 0, 'b': 1, 'dpdown': 13, 'dpright': 15}

        def pad_press(button):
            for down in (True, False):
                polls = evaluate('padPolls')
                evaluate(f'testPad.set({PAD_BUTTONS[button]}, {"true" if down else "false"})')
                end = time.time() + TIMEOUT
                while evaluate('padPolls') < polls + 3:
                    if time.time() > end:
                        fail('game controller: the program does not read the gamepad')
                    time.sleep(0.05)

        for button, shot in PAD_STEPS:
            pad_press(button)
            if shot:
                wait_for(lambda rgb: differing(rgb, expected_pad[shot]) == 0,
                         f'game controller: {button} did not bring the native frame {shot}')
        call('Page.removeScriptToEvaluateOnNewDocument', identifier=script)
        said.append('a game controller through the gamepad API: d-pad and A in the launcher, a link lit, followed, B back')

    with case('a phone'):
        # 4. A phone at DPR 3: one tap presses or follows, Back goes back, drags scroll and swipes
        # turn, portrait and landscape fit.
        call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
        visit(url, 390, 844, 3, mobile=True)
        page = run_to_the_article('phone', press=touch_tap)
        fills_its_box(page, 3, 'phone, portrait')
        if shots:
            with open(os.path.join(shots, 'phone-portrait-dpr3.png'), 'wb') as out:
                out.write(device_shot(3)[0])
        touch_drag(320, 300, 320, 236)
        moved = wait_for(lambda rgb: differing(rgb, expected_page) > 0, 'phone: a drag up did not scroll')
        touch_drag(320, 236, 320, 300)
        wait_for(lambda rgb: differing(rgb, expected_page) == 0, 'phone: a drag down did not scroll back')
        touch_drag(400, 250, 200, 250)
        turned = wait_for(lambda rgb: differing(rgb, expected_page) > 0, 'phone: a swipe to the left did not turn the page')
        if turned == moved:
            fail('phone: the swipe scrolled rows instead of turning the page')
        touch_drag(200, 250, 400, 250)
        wait_for(lambda rgb: differing(rgb, expected_page) == 0, 'phone: a swipe to the right did not turn back')
        evaluate('history.back()')
        wait_for(lambda rgb: differing(rgb, expected_menu_lit) == 0, 'phone: Back did not go back to the contents page')
        call('Emulation.setDeviceMetricsOverride', width=844, height=390, deviceScaleFactor=3, mobile=True,
             screenOrientation={'type': 'landscapePrimary', 'angle': 90})
        time.sleep(0.5)
        fills_its_box(canvas(), 3, 'phone, landscape')
        if shots:
            with open(os.path.join(shots, 'phone-landscape-dpr3.png'), 'wb') as out:
                out.write(device_shot(3)[0])
        call('Emulation.setTouchEmulationEnabled', enabled=False)
        said.append('a phone (390 x 844, DPR 3): tap, drag, swipe, Back, portrait and landscape')

    with case('full screen, the ends and failing issues'):
        # 5. Full screen in and out keeps the picture; the ends and the failing issues are told in
        # the page.
        visit(url)
        before = run_to_the_article('full screen')
        for step in ('in', 'out'):
            if step == 'in':
                px, py = evaluate("(() => { const r = document.getElementById('fullscreen').getBoundingClientRect();"
                                  " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                for kind in ('mousePressed', 'mouseReleased'):
                    call('Input.dispatchMouseEvent', type=kind, x=px, y=py, button='left', clickCount=1)
                time.sleep(1)
                if not evaluate('!!document.fullscreenElement'):
                    fail('the full-screen control did not enter full screen')
            else:
                evaluate('document.exitFullscreen()')
                time.sleep(1)
            rgb = canvas()
            if rgb != before:
                fail(f'full screen {step}: the picture changed')
            fills_its_box(rgb, 1, f'full screen {step}')
        tap(88, 'x')
        if 'The magazine has ended' not in wait_message('X')['text']:
            fail('after X the page does not say the magazine has ended')
        if shots:
            with open(os.path.join(shots, 'ended.png'), 'wb') as out:
                out.write(device_shot(1)[0])
        visit(url)
        launcher = launcher_shows('Exit: the launcher did not show')
        click(*dialog_point(launcher, LAUNCHER_WIDTH, 72, 72))  # Exit
        if 'The magazine has ended' not in wait_message('Exit')['text']:
            fail('after Exit the page does not say the magazine has ended')
        with open(os.path.join(site, 'mivora.rs'), 'rb') as issue:
            whole = issue.read()
        with open(os.path.join(site, 'cut.rs'), 'wb') as out:
            out.write(whole[:len(whole) // 2])
        with open(os.path.join(site, 'notes.rs'), 'wb') as out:
            out.write(b'These are not the droids you are looking for.\n' * 100)
        other = subprocess.Popen([sys.executable, '-m', 'http.server', '--bind', '127.0.0.1', '0', '--directory', site],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        other_port = other.stdout.readline().split('port ')[1].split()[0]
        failing = [('missing.rs', '404'), ('notes.rs', 'not an issue'), ('cut.rs', 'cut short'),
                   (f'http://127.0.0.1:{other_port}/mivora.rs', 'CORS')]
        dialogs_before = open(os.path.join(WORK, 'console.txt')).read().count('DIALOG ')
        try:
            for address, reason in failing:
                visit(url + '?issue=' + address)
                state = wait_message(f'?issue={address}')
                if address not in state['text'] or reason not in state['text'] or 'Open another issue' not in state['text']:
                    fail(f'?issue={address}: the page says {state["text"]!r}')
                if state['size'] < 14:
                    fail(f'?issue={address}: the message is set in {state["size"]} px type')
                if shots and reason == '404':
                    with open(os.path.join(shots, 'issue-404.png'), 'wb') as out:
                        out.write(device_shot(1)[0])
        finally:
            other.terminate()
        if open(os.path.join(WORK, 'console.txt')).read().count('DIALOG ') != dialogs_before:
            fail('a failing issue opened a JavaScript dialog')
        said.append('full screen in and out; the ends (X, Exit) and failing issues (404, not an archive, cut short, CORS)')

    with case('light'):
        # 7. Light: the start on the wire, the progress bar counting all of it, never a blank page.
        wire = {}

        def count_wire(message):
            if message.get('method') == 'Network.loadingFinished':
                wire[message['params']['requestId']] = message['params']['encodedDataLength']
            note(message)

        chrome.on_event = count_wire
        call('Network.enable')
        # What the network carries: neither the browser's cache nor the service worker answers.
        call('Network.setCacheDisabled', cacheDisabled=True)
        call('Network.setBypassServiceWorker', bypass=True)
        call('Emulation.setDeviceMetricsOverride', width=1280, height=800, deviceScaleFactor=1, mobile=False)
        call('Page.navigate', url=url)
        blank = 0
        end = time.time() + TIMEOUT
        while time.time() < end:
            state = evaluate("""(() => { const start = document.getElementById('start');
                return {ready: typeof drawn !== 'undefined', drawn: typeof drawn !== 'undefined' && drawn,
                        start: !!start && !start.hidden}; })()""")
            if state['drawn']:
                break
            blank += state['ready'] and not state['start']
            time.sleep(0.05)
        launcher_shows('light: the launcher did not show')
        call('Network.setCacheDisabled', cacheDisabled=False)
        call('Network.setBypassServiceWorker', bypass=False)
        call('Network.disable')
        chrome.on_event = note
        counted = evaluate('[progress.done, progress.total]')
        with open(os.path.join(site, 'files.json')) as files:
            listed = json.load(files)
        # What the page loads: the copy files.json names, if any.
        start_bytes = sum(listed['lzma'].get(name, listed['gzip'].get(name, size))
                          for part in ('program', 'issue') for name, size in listed[part].items())
        if blank:
            fail(f'light: the page was blank {blank} times between the steps of the start')
        if counted[1] < start_bytes or counted[0] < start_bytes:
            fail(f'light: the progress bar counted {counted} bytes of a start of {start_bytes}')
        on_the_wire = sum(wire.values())
        if on_the_wire > 3_000_000:
            fail(f'light: the start took {on_the_wire} bytes on the wire, more than 3 MB')
        said.append(f'the start is {on_the_wire / 1e6:.2f} MB on the wire, all of it counted by the progress bar')

    with case('a plain static host and offline'):
        # 2 and 6. A plain static host (no headers): the service worker keeps the page, and the
        # second visit works with the network off. The page says what is wrong from file://,
        # without WebAssembly and without JavaScript.
        plain = subprocess.Popen([sys.executable, '-m', 'http.server', '--bind', '127.0.0.1', '0', '--directory', site],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        plain_url = f'http://127.0.0.1:{plain.stdout.readline().split("port ")[1].split()[0]}/'
        try:
            visit(plain_url)
            launcher_shows('static host: the launcher did not show')
            manifest = call('Page.getAppManifest')
            if manifest.get('errors'):
                fail(f'the manifest has errors: {manifest["errors"]}')
            parsed = json.loads(manifest['data'])
            if not (parsed.get('name') and parsed.get('display') and parsed.get('orientation')
                    and any(i['sizes'] == '512x512' for i in parsed['icons'])):
                fail(f'the manifest lacks a name, display, orientation or a large icon: {parsed}')
            if evaluate("fetch(document.querySelector('link[rel=icon]').href).then(r => r.ok)", awaitPromise=True) is not True:
                fail('the favicon does not load')
            time.sleep(2)  # the service worker keeps what the page loaded
        finally:
            plain.terminate()
            plain.wait(10)
        call('Network.enable')
        call('Network.emulateNetworkConditions', offline=True, latency=0, downloadThroughput=-1, uploadThroughput=-1)
        visit(plain_url)
        launcher_shows('offline: the launcher did not show on the second visit')
        call('Network.emulateNetworkConditions', offline=False, latency=0, downloadThroughput=-1, uploadThroughput=-1)
        call('Network.disable')
        said.append('a static host with no headers; installable; offline on the second visit')

    with case('file://, no WebAssembly, no JavaScript'):
        visit('file://' + os.path.join(site, 'index.html'))
        if 'cannot run from a file' not in wait_message('file://')['text']:
            fail('from file:// the page does not say what is wrong')
        script = call('Page.addScriptToEvaluateOnNewDocument', source='delete window.WebAssembly;')['identifier']
        visit(url)
        if 'WebAssembly' not in wait_message('without WebAssembly')['text']:
            fail('without WebAssembly the page does not say what is wrong')
        call('Page.removeScriptToEvaluateOnNewDocument', identifier=script)
        call('Emulation.setScriptExecutionDisabled', value=True)
        visit(url)
        if 'needs JavaScript' not in evaluate('document.body.innerText'):
            fail('without JavaScript the page does not say what is wrong')
        call('Emulation.setScriptExecutionDisabled', value=False)
        said.append('file://, no WebAssembly and no JavaScript told in plain words')

    with case('publish'):
        # 8. publish: the folder alone on a plain static host, the text version linked.
        published = os.path.join(WORK, 'published')
        # The issue with its settings beside it, as publish takes them.
        issue_folder = os.path.join(WORK, 'issue-folder')
        os.makedirs(issue_folder, exist_ok=True)
        for name in ['mivora.rs', 'Msx0.xm', 'Msx1.xm', 'Msx2.xm', 'mivora.cfg']:
            shutil.copy(os.path.join(native, name), issue_folder)
        subprocess.run([os.path.join(BUILD, 'mivora-tool'), 'publish', os.path.join(issue_folder, 'mivora.rs'), published],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        host = subprocess.Popen([sys.executable, '-m', 'http.server', '--bind', '127.0.0.1', '0', '--directory', published],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        try:
            host_url = f'http://127.0.0.1:{host.stdout.readline().split("port ")[1].split()[0]}/'
            visit(host_url)
            run_to_the_article('published')
            text = evaluate("""(() => { const a = document.querySelector('#tools .text-version');
                return a && !a.hidden ? fetch(a.href).then(r => r.ok && r.url) : null; })()""", awaitPromise=True)
            if not text or not text.endswith('/text/'):
                fail(f'published: the text version is not linked and served ({text})')
        finally:
            host.terminate()
        said.append('mivora-tool publish: the folder on a plain static host, the text version linked')
    if failures:
        sys.exit(1)
finally:
    chrome.close()
    server.terminate()
    server.wait(10)
