"""Pages in headless chromium, driven through the DevTools protocol.

A Server serves a folder on 127.0.0.1 (a port of its own); a Browser is
Debian's chromium, headless, with a profile of its own in a temporary folder;
a Tab is one page of it, talked to over its DevTools web socket (the
python3-websocket package). Everything a test does to a page goes through
the protocol as a user's input would: Input.dispatchKeyEvent and
Input.dispatchMouseEvent, never calls into the page's program.

Each wait has a bound and raises Failure when it runs out.
"""

import contextlib
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket  # Debian's python3-websocket

CHROMIUM = os.environ.get("GRAPH_CHROMIUM", "/usr/bin/chromium")
BOUND = 60.0  # seconds; never reached when all is well

# Headless, without the sandbox (CI runs as root), and without the
# connections a browser makes by itself: this machine has no network.
CHROMIUM_FLAGS = [
    "--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-extensions", "--disable-default-apps", "--mute-audio",
    "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
]


class Failure(Exception):
    pass


def wait_until(condition, what, bound=BOUND, step=0.02):
    deadline = time.monotonic() + bound
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {bound:.0f} s waiting for {what}")
        time.sleep(step)


class _Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):  # noqa: A002 (the base class's name)
        pass


class Server:
    """Serves `root` on 127.0.0.1 at a free port, from a thread of its own."""

    def __init__(self, root):
        handler = functools.partial(_Quiet, directory=os.fspath(root))
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path):
        return f"http://127.0.0.1:{self.httpd.server_port}/{path}"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    """Headless chromium with a profile of its own; ended by its process id."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="graph-web-")
        self.log = open(os.path.join(self.profile, "chromium.log"), "wb")
        self.process = subprocess.Popen(
            [CHROMIUM, *CHROMIUM_FLAGS, f"--user-data-dir={self.profile}", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)
        port_file = os.path.join(self.profile, "DevToolsActivePort")

        def port():
            if self.process.poll() is not None:
                raise Failure(f"chromium ended at start with status {self.process.returncode}")
            with contextlib.suppress(OSError, ValueError):
                with open(port_file) as f:
                    return int(f.readline())
            return None

        self.port = wait_until(port, "chromium's DevTools port")

    def _json(self, path, method="GET"):
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", method=method)
        with urllib.request.urlopen(request, timeout=BOUND) as response:
            return json.load(response)

    def tab(self, width, height):
        """A new tab whose viewport is `width` x `height` CSS pixels at one
        device pixel each."""
        target = self._json("/json/new?about:blank", method="PUT")
        tab = Tab(target["webSocketDebuggerUrl"])
        tab.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                 deviceScaleFactor=1, mobile=False)
        tab.call("Page.enable")
        tab.call("Runtime.enable")
        return tab

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)


class Tab:
    """One page, through its DevTools web socket: commands and their answers,
    and the events that arrive in between, kept in order."""

    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=BOUND, suppress_origin=True,
                                              skip_utf8_validation=True)
        self.next_id = 0
        self.events = []
        self.console = []  # the page's console messages, as text

    def _receive(self, timeout):
        self.ws.settimeout(timeout)
        message = json.loads(self.ws.recv())
        if "id" not in message:
            if message.get("method") == "Runtime.consoleAPICalled":
                args = message["params"].get("args", [])
                self.console.append(" ".join(str(a.get("value", a.get("description", "")))
                                             for a in args))
            elif message.get("method") == "Runtime.exceptionThrown":
                details = message["params"]["exceptionDetails"]
                self.console.append("exception: " + details.get("exception", {}).get(
                    "description", details.get("text", "")))
            self.events.append(message)
        return message

    def send(self, method, **params):
        """Sends a command; returns its id without waiting for the answer."""
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        return self.next_id

    def answer(self, command_id, bound=BOUND):
        deadline = time.monotonic() + bound
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure(f"no answer to command {command_id} within {bound} s")
            try:
                message = self._receive(left)
            except websocket.WebSocketTimeoutException:
                continue
            if message.get("id") == command_id:
                if "error" in message:
                    raise Failure(f"DevTools error: {message['error']}")
                return message.get("result", {})

    def call(self, method, bound=BOUND, **params):
        return self.answer(self.send(method, **params), bound)

    def evaluate(self, expression, await_promise=False, bound=BOUND):
        result = self.call("Runtime.evaluate", bound=bound, expression=expression,
                           returnByValue=True, awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise Failure(f"{expression!r} threw: {result['exceptionDetails']}")
        return result["result"].get("value")

    def navigate(self, url):
        """Loads `url` and returns once its load event has fired: the page's
        own scripts have run, its program has been started."""
        self.events.clear()
        self.call("Page.navigate", url=url)
        self.wait_event("Page.loadEventFired")

    def wait_event(self, method, bound=BOUND):
        deadline = time.monotonic() + bound
        while True:
            for i, event in enumerate(self.events):
                if event.get("method") == method:
                    del self.events[:i + 1]
                    return event.get("params", {})
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure(f"no {method} within {bound} s")
            try:
                self._receive(left)
            except websocket.WebSocketTimeoutException:
                pass

    def wait_for(self, expression, what, bound=BOUND):
        """Waits until `expression` is truthy in the page; returns its value."""
        return wait_until(lambda: self.evaluate(expression), what, bound, step=0.05)

    # --- input, as a user's ---------------------------------------------------------

    def key(self, key, code, key_code, text=None, modifiers=0):
        """A key pressed and released: `key` and `code` as KeyboardEvent has
        them, `key_code` the Windows virtual-key code; `text` for a key that
        types a character."""
        down = dict(type="keyDown" if text else "rawKeyDown", key=key, code=code,
                    windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code,
                    modifiers=modifiers)
        if text:
            down.update(text=text, unmodifiedText=text)
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                  windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code,
                  modifiers=modifiers)

    def key_down(self, key, code, key_code):
        self.call("Input.dispatchKeyEvent", type="rawKeyDown", key=key, code=code,
                  windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code)

    def key_up(self, key, code, key_code):
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                  windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code)

    def enter(self):
        self.key("Enter", "Enter", 13, text="\r")

    def mouse(self, kind, x, y, button="none", buttons=0, **extra):
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button,
                  buttons=buttons, **extra)

    def click(self, x, y, button="left"):
        mask = {"left": 1, "right": 2, "middle": 4}[button]
        self.mouse("mouseMoved", x, y)
        self.mouse("mousePressed", x, y, button=button, buttons=mask, clickCount=1)
        self.mouse("mouseReleased", x, y, button=button, buttons=0, clickCount=1)

    def close(self):
        with contextlib.suppress(Exception):
            self.ws.close()


@contextlib.contextmanager
def served_browser(root):
    """A server for `root` and a browser, both ended on the way out."""
    server = Server(root)
    browser = None
    try:
        browser = Browser()
        yield server, browser
    finally:
        if browser:
            browser.close()
        server.close()
