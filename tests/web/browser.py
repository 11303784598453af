#!/usr/bin/env python3
"""The page in headless Chromium, driven over its DevTools protocol in real time (threads do
not start under virtual time): the mouse clicks "Run Mivora" in the launcher drawn on the
canvas, the contents page must settle to the native program's frame, then a click on its first
link must bring the article's native frame; S must download its text, and settings saved in the
setup dialog must come back on the next visit. Frames are compared at the program's own 5-bit
precision. Usage: browser.py BUILD SOURCE WORK"""
import base64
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


def fail(message):
    print(f'FAIL: {message}', file=sys.stderr)
    sys.exit(1)


def rgb_of_png(path):
    return subprocess.run(['convert', path, '-depth', '8', 'rgb:-'], check=True,
                          capture_output=True).stdout


def save_png(rgb, path):
    subprocess.run(['convert', '-size', f'{WIDTH}x{HEIGHT}', '-depth', '8', 'rgb:-', path],
                   input=rgb, check=True)


def replay(folder, script):
    with open(os.path.join(folder, 'script.txt'), 'w') as out:
        out.write(script)
    subprocess.run([os.path.join(BUILD, 'mivora-replay'), 'script.txt'], cwd=folder, check=True,
                   stdout=subprocess.DEVNULL)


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
               f'move {link_x} {link_y}\nframes 2\nclick {link_x} {link_y}\nmove 1 1\nms 3000\nframes 2\n'
               'shot page.png\ntap 83\nframes 2\ntap 88\n')
expected_menu = rgb_of_png(os.path.join(native, 'menu.png'))
expected_page = rgb_of_png(os.path.join(native, 'page.png'))
if expected_menu == expected_page:
    fail('the native link click did not change the frame')
with open(os.path.join(native, 'art-0.txt'), 'rb') as saved:
    expected_text = saved.read()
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
    fail(str(error))
try:
    call, evaluate = chrome.call, chrome.evaluate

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
            last = canvas()
            if last and test(last):
                return last
            time.sleep(0.5)
        if last:
            save_png(last, os.path.join(WORK, 'last.png'))
        fail(f'{what} within {TIMEOUT} s (the last frame: {WORK}/last.png; console: {WORK}/console.txt)')

    call('Runtime.enable')
    call('Page.enable')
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
    print(f'browser: launcher clicked, the contents page and {link["command"][4:]} equal the native frames;'
          ' S downloaded the text the native program saves; Save Setup kept the settings for the next visit')
except RuntimeError as error:
    fail(str(error))
finally:
    chrome.close()
    server.terminate()
    server.wait(10)
