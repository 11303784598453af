"""Headless Chromium with one page, driven over its DevTools protocol: the browser end of the
tests of web pages."""
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket


class Chromium:
    """Opens about:blank at WIDTH x HEIGHT. Every event message the browser sends goes to
    `on_event`. As a context manager the browser and its profile go when the block ends."""

    def __init__(self, width, height, program='chromium', extra_args=(), on_event=None, log=None):
        self.profile = tempfile.mkdtemp(prefix='mivora-chromium-')
        args = [program, '--headless', '--disable-gpu', '--hide-scrollbars', '--no-first-run',
                '--remote-debugging-port=0', '--remote-allow-origins=*', f'--user-data-dir={self.profile}',
                f'--window-size={width},{height}', *extra_args, 'about:blank']
        if os.geteuid() == 0:
            args.insert(1, '--no-sandbox')
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=log or subprocess.DEVNULL)
        self.on_event = on_event or (lambda message: None)
        self.ids = 0
        try:
            port_file = os.path.join(self.profile, 'DevToolsActivePort')
            end = time.time() + 60
            while not (os.path.exists(port_file) and open(port_file).read().strip()):
                if time.time() > end or self.process.poll() is not None:
                    raise RuntimeError('Chromium did not start')
                time.sleep(0.1)
            port = open(port_file).read().split()[0]
            targets = json.load(urllib.request.urlopen(f'http://127.0.0.1:{port}/json/list'))
            target = next(t for t in targets if t['type'] == 'page')
            self.socket = websocket.create_connection(target['webSocketDebuggerUrl'], timeout=120)
            self.call('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=1,
                      mobile=False)
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def close(self):
        self.process.terminate()
        self.process.wait(10)
        shutil.rmtree(self.profile, ignore_errors=True)

    def call(self, method, **params):
        self.ids += 1
        self.socket.send(json.dumps({'id': self.ids, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get('id') == self.ids:
                if 'error' in message:
                    raise RuntimeError(f'{method}: {message["error"]}')
                return message['result']
            self.on_event(message)

    def evaluate(self, expression, **options):
        result = self.call('Runtime.evaluate', expression=expression, returnByValue=True, **options)
        if 'exceptionDetails' in result:
            raise RuntimeError(f'script: {result["exceptionDetails"]}')
        return result['result'].get('value')

    def next_event(self):
        """Waits for the browser's next message and hands it to `on_event`."""
        self.on_event(json.loads(self.socket.recv()))
