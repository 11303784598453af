"""The three browser engines the page is tested in, behind one small interface: Chromium over
its DevTools protocol, Firefox over WebDriver BiDi, WebKitGTK's MiniBrowser over W3C WebDriver
(HTTP) under Xvfb. Each opens with a profile of its own, deleted at close. Coordinates are CSS
pixels of the page's viewport; `js` runs an expression (a promise is waited for) and hands back
its value through JSON."""
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

import websocket

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'e2e'))
from devtools import Chromium  # noqa: E402

# The keys the cases press: DOM key and code, Windows virtual key, WebDriver's key value.
KEYS = {'Tab': ('Tab', 9, '\ue004'), 'Enter': ('Enter', 13, '\ue007'), 'Escape': ('Escape', 27, '\ue00c'),
        'ArrowDown': ('ArrowDown', 40, '\ue015'), ' ': ('Space', 32, ' '), 'x': ('KeyX', 88, 'x')}


def wrapped(expression):
    return f'Promise.resolve({expression}).then(v => JSON.stringify(v === undefined ? null : v))'


class EngineError(RuntimeError):
    pass


class Unsupported(Exception):
    """What an engine's driver cannot do."""


def no_storage_limit(self, origin, size):
    raise Unsupported('its driver cannot limit the storage of a site')


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def end_group(process):
    """Ends a process started in a session of its own, and whatever it started."""
    for signal, wait in ((15, 10), (9, 10)):
        try:
            os.killpg(process.pid, signal)
        except ProcessLookupError:
            pass
        try:
            process.wait(wait)
            return
        except subprocess.TimeoutExpired:
            continue


def sound_server():
    """A PulseAudio server of the run's own with a sink that plays nowhere, for engines that run
    no audio without a sound device (Firefox); None where PulseAudio is not installed. The
    engines started after it find it through PULSE_SERVER."""
    if not shutil.which('pulseaudio'):
        return None
    folder = tempfile.mkdtemp(prefix='mivora-sound-')
    process = subprocess.Popen(
        ['pulseaudio', '-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no',
         '--load=module-null-sink', '--load=module-native-protocol-unix auth-anonymous=1'],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True,
        env=dict(os.environ, HOME=folder, XDG_RUNTIME_DIR=folder))
    socket_path = os.path.join(folder, 'pulse', 'native')
    end = time.time() + 30
    while not os.path.exists(socket_path) and process.poll() is None and time.time() < end:
        time.sleep(0.1)
    if not os.path.exists(socket_path):
        end_group(process)
        return None
    os.environ['PULSE_SERVER'] = 'unix:' + socket_path
    return process


class ChromiumEngine:
    name = 'chromium'

    def __init__(self, width, height, log):
        self.log = log
        self.loaded = False
        self.browser = Chromium(width, height, extra_args=['--autoplay-policy=no-user-gesture-required'],
                                on_event=self.note, log=log)
        self.browser.call('Runtime.enable')
        self.browser.call('Page.enable')

    def note(self, message):
        method = message.get('method')
        if method == 'Runtime.consoleAPICalled':
            args = message['params']['args']
            self.log.write('console: ' + ' '.join(str(a.get('value', a.get('description', ''))) for a in args) + '\n')
        elif method == 'Runtime.exceptionThrown':
            self.log.write('EXCEPTION ' + json.dumps(message['params']['exceptionDetails'])[:2000] + '\n')
        elif method == 'Page.loadEventFired':
            self.loaded = True

    def close(self):
        self.browser.close()

    def goto(self, url):
        self.loaded = False
        self.browser.call('Page.navigate', url=url)
        end = time.time() + 120
        while not self.loaded and time.time() < end:
            self.browser.next_event()

    def js(self, expression):
        result = self.browser.call('Runtime.evaluate', expression=wrapped(expression), awaitPromise=True,
                                   returnByValue=True)
        if 'exceptionDetails' in result:
            raise EngineError(f'script: {result["exceptionDetails"].get("exception", {}).get("description")}')
        return json.loads(result['result']['value'])

    def _mouse(self, kind, x, y, **more):
        self.browser.call('Input.dispatchMouseEvent', type=kind, x=x, y=y, **more)

    def move(self, x, y):
        self._mouse('mouseMoved', x, y)

    def click(self, x, y):
        self.move(x, y)
        time.sleep(0.15)
        for kind in ('mousePressed', 'mouseReleased'):
            self._mouse(kind, x, y, button='left', clickCount=1)
            time.sleep(0.15)

    def tap(self, x, y):
        self.browser.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
        self.browser.call('Input.dispatchTouchEvent', type='touchStart', touchPoints=[{'x': x, 'y': y}])
        time.sleep(0.1)
        self.browser.call('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])
        time.sleep(0.2)

    def key(self, name):
        code, vk, _ = KEYS[name]
        for kind in ('keyDown', 'keyUp'):
            self.browser.call('Input.dispatchKeyEvent', type=kind, key=name, code=code, windowsVirtualKeyCode=vk,
                              nativeVirtualKeyCode=vk, **({'text': name} if kind == 'keyDown' and len(name) == 1 else {}))
            time.sleep(0.15)

    def wheel(self, x, y, dy):
        self._mouse('mouseWheel', x, y, deltaX=0, deltaY=dy)

    def back(self):
        history = self.browser.call('Page.getNavigationHistory')
        self.browser.call('Page.navigateToHistoryEntry', entryId=history['entries'][history['currentIndex'] - 1]['id'])

    def screenshot(self):
        return base64.b64decode(self.browser.call('Page.captureScreenshot', format='png')['data'])

    def limit_storage(self, origin, size):
        self.browser.call('Storage.overrideQuotaForOrigin', origin=origin, quotaSize=size)


class Actions:
    """Input as W3C WebDriver actions (BiDi's are the same), sent by the engine's `_actions`."""

    def _pointer(self, kind, steps):
        self._actions({'type': 'pointer', 'id': kind, 'parameters': {'pointerType': kind}, 'actions': steps})

    @staticmethod
    def _to(x, y):
        return {'type': 'pointerMove', 'x': int(x), 'y': int(y), 'origin': 'viewport'}

    def move(self, x, y):
        self._pointer('mouse', [self._to(x, y)])

    def click(self, x, y):
        self._pointer('mouse', [self._to(x, y), {'type': 'pause', 'duration': 150}, {'type': 'pointerDown', 'button': 0},
                                {'type': 'pause', 'duration': 150}, {'type': 'pointerUp', 'button': 0}])

    def tap(self, x, y):
        self._pointer('touch', [self._to(x, y), {'type': 'pointerDown', 'button': 0}, {'type': 'pause', 'duration': 100},
                                {'type': 'pointerUp', 'button': 0}])

    def key(self, name):
        value = KEYS[name][2]
        self._actions({'type': 'key', 'id': 'keyboard', 'actions': [
            {'type': 'keyDown', 'value': value}, {'type': 'pause', 'duration': 150}, {'type': 'keyUp', 'value': value}]})

    def wheel(self, x, y, dy):
        self._actions({'type': 'wheel', 'id': 'wheel', 'actions': [
            {'type': 'scroll', 'x': int(x), 'y': int(y), 'deltaX': 0, 'deltaY': dy, 'origin': 'viewport'}]})


class FirefoxEngine(Actions):
    name = 'firefox'
    limit_storage = no_storage_limit
    PREFS = {
        'browser.shell.checkDefaultBrowser': False, 'browser.startup.homepage_override.mstone': 'ignore',
        'datareporting.policy.dataSubmissionEnabled': False, 'toolkit.telemetry.reportingpolicy.firstRun': False,
        'browser.safebrowsing.malware.enabled': False, 'browser.safebrowsing.phishing.enabled': False,
        'app.update.disabledForTesting': True, 'network.captive-portal-service.enabled': False,
        'network.connectivity-service.enabled': False, 'browser.newtabpage.enabled': False,
        'media.autoplay.default': 0, 'dom.w3c_touch_events.enabled': 1, 'extensions.update.enabled': False,
        'browser.topsites.contile.enabled': False, 'services.settings.server': 'http://127.0.0.1:9/',
    }

    def __init__(self, width, height, log):
        self.log = log
        self.profile = tempfile.mkdtemp(prefix='mivora-firefox-')
        with open(os.path.join(self.profile, 'user.js'), 'w') as prefs:
            for key, value in self.PREFS.items():
                prefs.write(f'user_pref({json.dumps(key)}, {json.dumps(value)});\n')
        self.process = subprocess.Popen(
            ['firefox-esr', '--headless', '--no-remote', '--profile', self.profile, '--remote-debugging-port', '0',
             'about:blank'], stdout=log, stderr=subprocess.PIPE, text=True, start_new_session=True,
            env=dict(os.environ, MOZ_CRASHREPORTER_DISABLE='1', HOME=self.profile))
        self.ids = 0
        try:
            address = None
            end = time.time() + 90
            while address is None and time.time() < end:
                line = self.process.stderr.readline()
                if not line and self.process.poll() is not None:
                    break
                log.write(line)
                if 'WebDriver BiDi listening on ' in line:
                    address = line.split('listening on ')[1].strip()
            if not address:
                raise EngineError('Firefox did not start its WebDriver BiDi server')
            # The rest of Firefox's output goes to the log, read in the background.
            import threading
            threading.Thread(target=lambda: [log.write(l) for l in self.process.stderr], daemon=True).start()
            self.socket = websocket.create_connection(address + '/session', timeout=150, suppress_origin=True)
            self.call('session.new', capabilities={'alwaysMatch': {'acceptInsecureCerts': True}})
            self.call('session.subscribe', events=['log.entryAdded'])
            self.context = self.call('browsingContext.getTree')['contexts'][0]['context']
            self.call('browsingContext.setViewport', context=self.context, viewport={'width': width, 'height': height})
        except BaseException:
            self.close()
            raise

    def call(self, method, **params):
        self.ids += 1
        self.socket.send(json.dumps({'id': self.ids, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get('id') == self.ids:
                if message.get('type') == 'error':
                    raise EngineError(f'{method}: {message.get("error")}: {message.get("message")}')
                return message['result']
            if message.get('method') == 'log.entryAdded':
                entry = message['params']
                self.log.write(f'{entry.get("type")} {entry.get("level")}: {entry.get("text")}\n')

    def close(self):
        try:
            if getattr(self, 'socket', None):
                self.call('browser.close')
        except Exception:
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            pass
        end_group(self.process)
        shutil.rmtree(self.profile, ignore_errors=True)

    def goto(self, url):
        self.call('browsingContext.navigate', context=self.context, url=url, wait='complete')

    def js(self, expression):
        result = self.call('script.evaluate', expression=wrapped(expression), target={'context': self.context},
                           awaitPromise=True)
        if result.get('type') == 'exception':
            raise EngineError(f'script: {result["exceptionDetails"].get("text")}')
        return json.loads(result['result']['value'])

    def _actions(self, *sources):
        self.call('input.performActions', context=self.context, actions=list(sources))
        self.call('input.releaseActions', context=self.context)

    def back(self):
        self.call('browsingContext.traverseHistory', context=self.context, delta=-1)

    def screenshot(self):
        return base64.b64decode(self.call('browsingContext.captureScreenshot', context=self.context)['data'])


class WebKitEngine(Actions):
    name = 'webkit'
    limit_storage = no_storage_limit
    MINIBROWSER = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/MiniBrowser',
                   '/usr/libexec/webkit2gtk-4.1/MiniBrowser']

    def __init__(self, width, height, log):
        self.log = log
        self.home = tempfile.mkdtemp(prefix='mivora-webkit-')
        self.xvfb = self.driver = self.session = None
        env = dict(os.environ, HOME=self.home, XDG_DATA_HOME=f'{self.home}/data', XDG_CACHE_HOME=f'{self.home}/cache',
                   XDG_CONFIG_HOME=f'{self.home}/config', WEBKIT_DISABLE_COMPOSITING_MODE='1')
        try:
            if not os.environ.get('DISPLAY'):
                read, write = os.pipe()
                self.xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-screen', '0', '1600x1200x24', '-nolisten',
                                              'tcp'], pass_fds=(write,), stdout=log, stderr=log, start_new_session=True)
                os.close(write)
                with os.fdopen(read) as displays:
                    env['DISPLAY'] = ':' + displays.readline().strip()
            self.display = env['DISPLAY']
            port = free_port()
            self.driver = subprocess.Popen(['WebKitWebDriver', f'--port={port}'], stdout=log, stderr=log, env=env,
                                           start_new_session=True)
            self.base = f'http://127.0.0.1:{port}'
            end = time.time() + 30
            while True:
                try:
                    self._request('GET', '/status')
                    break
                except (urllib.error.URLError, ConnectionError):
                    if time.time() > end:
                        raise EngineError('WebKitWebDriver did not start')
                    time.sleep(0.2)
            binary = next((b for b in self.MINIBROWSER if os.path.exists(b)), None)
            if not binary:
                raise EngineError('MiniBrowser is not installed')
            self.session = self._request('POST', '/session', {'capabilities': {'alwaysMatch': {
                'webkitgtk:browserOptions': {'binary': binary, 'args': ['--automation']}}}})['sessionId']
            self._command('POST', '/timeouts', {'script': 60000, 'pageLoad': 60000})
            self._command('POST', '/window/rect', {'width': width, 'height': height})
        except BaseException:
            self.close()
            raise

    def _request(self, method, path, body=None, timeout=90):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={'Content-Type': 'application/json'})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                return json.load(response)['value']
        except urllib.error.HTTPError as error:
            value = json.load(error).get('value', {})
            raise EngineError(f'{path}: {value.get("error")}: {value.get("message")}') from None

    def _command(self, method, path, body=None, timeout=90):
        return self._request(method, f'/session/{self.session}{path}', body if body is not None or method != 'POST' else {},
                             timeout)

    def close(self):
        try:
            if self.session:
                self._request('DELETE', f'/session/{self.session}', timeout=10)
        except Exception:
            pass
        # The browser is the driver's child: its whole group goes.
        for process in (self.driver, self.xvfb):
            if process:
                end_group(process)
        shutil.rmtree(self.home, ignore_errors=True)

    def goto(self, url):
        self._command('POST', '/url', {'url': url})

    def js(self, expression):
        script = (f'const done = arguments[arguments.length - 1]; {wrapped(expression)}.then(done, '
                  'e => done(JSON.stringify({scriptError: String(e)})));')
        value = json.loads(self._command('POST', '/execute/async', {'script': script, 'args': []}))
        if isinstance(value, dict) and 'scriptError' in value:
            raise EngineError(f'script: {value["scriptError"]}')
        return value

    def _actions(self, *sources):
        self._command('POST', '/actions', {'actions': list(sources)})
        self._command('DELETE', '/actions')

    def back(self):
        self._command('POST', '/back')

    def screenshot(self):
        # The driver's own screenshot waits for a frame that a loaded machine may not give it
        # in time: then the X screen the browser is on.
        try:
            return base64.b64decode(self._command('GET', '/screenshot', timeout=20))
        except (EngineError, OSError):
            return subprocess.run(['import', '-display', self.display, '-window', 'root', 'png:-'], check=True,
                                  capture_output=True, timeout=60).stdout


ENGINES = {'chromium': ChromiumEngine, 'firefox': FirefoxEngine, 'webkit': WebKitEngine}
