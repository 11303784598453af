# Headless Chromium over its DevTools socket, reading a web edition made by `mivora-tool html`.
# usage: html_browser.py MODE CHROMIUM EDITION_DIR ARGS...
#
# pages SHOTS PAGE...     one JSON object per page: {"page", "segments": [[left, top, text,
#                         right]...] (top: that of the segment's line), "tab": [href of each shown link, in
#                         the order of the page], "walked": [href of each link Tab reaches, in
#                         turn], "ringless": [links Tab reaches that show no focus ring],
#                         "places": [[top, left] of each link in the text box], "title", "lang"};
#                         a 640 x 480 screenshot of each page as SHOTS/PAGE.png.
# access AXE SHOTS PAGE...  one JSON object per page: axe-core's WCAG 2.1 A and AA violations
#                         in a 640 x 480 window ("desktop") and on a 390 x 844 phone ("phone");
#                         on the phone: "overflow" (the page scrolls sideways), "small_text"
#                         (text under 16 px) and "small_targets" (links under 24 x 24 px);
#                         screenshots SHOTS/PAGE.desktop.png and SHOTS/PAGE.phone.png.
# find PAGE PHRASE...     one JSON line per phrase: {"phrase", "found"}: whether the browser's
#                         find matches it; then {"copied": text} of the whole document copied.
# click PAGE...           clicks every link and every text segment of each page (with the
#                         pages' script ban lifted) and prints one line per script that ran or
#                         place the page went that is not an edition page or http(s)/mailto.
import base64
import json
import os
import re
import sys
import time
import urllib.parse

from devtools import Chromium

mode, chromium, edition = sys.argv[1:4]
args = sys.argv[4:]

# Loaded, every picture decoded and every font face in place, and painted.
READY = """new Promise(done => {
    const painted = () => requestAnimationFrame(() => requestAnimationFrame(() => done(1)));
    const ready = () => Promise.all([...document.images].map(i => i.decode().catch(() => 0)))
        .then(() => document.fonts.ready).then(painted);
    if (document.readyState === 'complete') ready(); else addEventListener('load', ready);
})"""

# Where the line of an inline segment starts: its box's top, less the distance from the top of
# a line to the box of the same segment alone on a line of its own.
LINE_TOP = """(() => {
    const offsets = new Map();
    window.lineTop = e => {
        const key = e.className + '|' + (e.getAttribute('style') || '').replace(/(left|top):[^;]*;/g, '');
        if (!offsets.has(key)) {
            const line = document.createElement('p');
            line.className = 'q';
            line.style.top = '0px';
            const copy = e.cloneNode(true);
            copy.style.left = copy.style.top = '0px';
            line.appendChild(copy);
            (e.closest('.q') || e).parentNode.appendChild(line);
            offsets.set(key, copy.getClientRects()[0].top - line.getBoundingClientRect().top);
            line.remove();
        }
        return e.getClientRects()[0].top - offsets.get(key);
    };
    return 1;
})()"""


def url_of(page):
    return "file://" + os.path.abspath(os.path.join(edition, page))


def evaluate_settled(browser, expression, **options):
    """evaluate, again in the page that came when a navigation (a click's, late on a loaded
    machine) cut the call short."""
    for attempt in range(5):
        try:
            return browser.evaluate(expression, **options)
        except RuntimeError as error:
            if "navigated or closed" not in str(error) or attempt == 4:
                raise
            time.sleep(0.2)


def open_page(browser, page, fragment=""):
    browser.call("Page.navigate", url=url_of(page) + fragment)
    evaluate_settled(browser, READY, awaitPromise=True)


def press_tab(browser):
    for kind in ("keyDown", "keyUp"):
        browser.call("Input.dispatchKeyEvent", type=kind, key="Tab", code="Tab", windowsVirtualKeyCode=9)


def screenshot(browser, path, **clip):
    params = {"format": "png"}
    if clip:
        params["clip"] = dict(clip, scale=1)
    with open(path, "wb") as out:
        out.write(base64.b64decode(browser.call("Page.captureScreenshot", **params)["data"]))


def pages_mode(shots, pages):
    with Chromium(640, 480, program=chromium) as browser:
        browser.call("Page.enable")
        for page in pages:
            open_page(browser, page)
            browser.evaluate(LINE_TOP)
            facts = browser.evaluate("""(() => {
                const segments = [...document.querySelectorAll('.s')].map(e =>
                    [e.getClientRects()[0].left, lineTop(e), e.textContent, e.getClientRects()[0].right]);
                const tab = [...document.querySelectorAll('a[href]')]
                    .filter(a => a.getClientRects().length > 0 && a.tabIndex >= 0)
                    .map(a => a.getAttribute('href'));
                // Where each link of the text box starts, in the order of the page.
                const places = [...document.querySelectorAll('.v a[href]')].map(a => {
                    const s = a.querySelector('.s');
                    return s ? [lineTop(s), s.getClientRects()[0].left]
                             : [a.getBoundingClientRect().top, a.getBoundingClientRect().left];
                });
                return {segments, tab, places, title: document.title, lang: document.documentElement.lang};
            })()""")
            facts["page"] = page
            # The screenshot of the page as first shown, before Tab moves the focus and the scroll.
            screenshot(browser, os.path.join(shots, page + ".png"), x=0, y=0, width=640, height=480)
            # Tab order as the browser walks it, from the top of the page (a scrolling box may
            # take the focus on the way; only links are noted), and the ring each link shows.
            walked, ringless = [], []
            browser.evaluate("document.activeElement && document.activeElement.blur(), 1")
            for _ in range(len(facts["tab"]) + 3):
                press_tab(browser)
                focused = browser.evaluate("""(() => { const e = document.activeElement;
                    if (!e || e === document.body) return null;
                    // A ring: an outline of 2 px or more round a box that is not empty.
                    const ring = [e, ...e.querySelectorAll('.s')].some(r => {
                        const s = getComputedStyle(r), b = r.getBoundingClientRect();
                        return s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 2 &&
                               b.width >= 1 && b.height >= 1;
                    });
                    return [e.tagName, e.getAttribute('href'), ring]; })()""")
                if focused is None or (walked and focused[0] == "A" and focused[1] == walked[0]
                                       and len(walked) == len(facts["tab"])):
                    break
                if focused[0] == "A":
                    walked.append(focused[1])
                    if not focused[2]:
                        ringless.append(focused[1])
            facts["walked"], facts["ringless"] = walked, ringless
            print(json.dumps(facts))


AXE_RUN = """axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']},
                              resultTypes: ['violations']})
    .then(r => r.violations.map(v => ({id: v.id, nodes: v.nodes.map(n => n.target.join(' '))})))"""

PHONE_FACTS = """(() => {
    const shown = e => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
    const overflow = document.documentElement.scrollWidth > innerWidth;
    const small_text = [];
    for (const e of document.querySelectorAll('body *')) {
        const text = [...e.childNodes].filter(n => n.nodeType === 3).map(n => n.textContent).join('').trim();
        const size = parseFloat(getComputedStyle(e).fontSize);
        if (text && shown(e) && size < 16) small_text.push([text.slice(0, 40), size]);
    }
    const small_targets = [...document.querySelectorAll('a[href]')].filter(shown).map(a => {
        const r = a.getBoundingClientRect();
        return [a.getAttribute('href'), r.width, r.height];
    }).filter(([, w, h]) => w < 24 || h < 24);
    return {overflow, small_text, small_targets};
})()"""


def access_mode(axe_file, shots, pages):
    axe = open(axe_file).read()
    with Chromium(640, 480, program=chromium) as browser:
        browser.call("Page.enable")
        for page in pages:
            facts = {"page": page}
            for view, metrics in (("desktop", dict(width=640, height=480, deviceScaleFactor=1, mobile=False)),
                                  ("phone", dict(width=390, height=844, deviceScaleFactor=3, mobile=True))):
                browser.call("Emulation.setDeviceMetricsOverride", **metrics)
                browser.call("Emulation.setTouchEmulationEnabled", enabled=metrics["mobile"])
                open_page(browser, page)
                if view == "phone":
                    facts.update(browser.evaluate(PHONE_FACTS))
                screenshot(browser, os.path.join(shots, "%s.%s.png" % (page, view)))
                browser.evaluate(axe)
                facts[view] = browser.evaluate(AXE_RUN, awaitPromise=True)
            print(json.dumps(facts))


def find_mode(page, phrases):
    with Chromium(640, 480, program=chromium) as browser:
        browser.call("Page.enable")
        browser.call("Browser.grantPermissions", permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
        browser.call("Emulation.setFocusEmulationEnabled", enabled=True)
        for phrase in phrases:
            # The browser's own find, and a link to the phrase (#:~:text=) that scrolls to it.
            open_page(browser, page, "#:~:text=" + urllib.parse.quote(phrase))
            scrolled = browser.evaluate("document.querySelector('.v').scrollTop > 0")
            browser.evaluate("document.querySelector('.v').scrollTop = 0, getSelection().removeAllRanges(), 1")
            found = browser.evaluate("window.find(%s)" % json.dumps(phrase))
            print(json.dumps({"phrase": phrase, "found": found, "scrolled": scrolled}))
        open_page(browser, page)
        browser.evaluate("""(() => { const r = document.createRange();
            r.selectNodeContents(document.querySelector('.d'));
            getSelection().removeAllRanges(); getSelection().addRange(r); return 1; })()""")
        # Ctrl+C, as a reader copies.
        for kind in ("keyDown", "keyUp"):
            browser.call("Input.dispatchKeyEvent", type=kind, modifiers=2, key="c", code="KeyC",
                         windowsVirtualKeyCode=67, commands=["copy"] if kind == "keyDown" else [])
        copied = browser.evaluate("navigator.clipboard.readText()", awaitPromise=True)
        print(json.dumps({"copied": copied}))


def click_mode(pages):
    events, dialogs = [], []

    def on_event(message):
        events.append(message)
        # A dialog stops the page until it is answered: answered at once, outside the call
        # under way (its reply is an event like any other to that call).
        if message.get("method") == "Page.javascriptDialogOpening":
            dialogs.append(message)
            browser.socket.send(json.dumps({"id": 1000000 + len(dialogs), "method": "Page.handleJavaScriptDialog",
                                            "params": {"accept": True}}))

    with Chromium(640, 480, program=chromium, on_event=on_event) as browser:
        for domain in ("Page", "Runtime"):
            browser.call(domain + ".enable")
        browser.call("Page.setBypassCSP", enabled=True)
        allowed = re.compile(r"(https?:|mailto:|file://%s/[a-z0-9._~-]+\.html(#p\d+)?$)" % re.escape(os.path.abspath(edition)))
        for page in pages:
            open_page(browser, page)
            targets = browser.evaluate("""[...document.querySelectorAll('a[href], .s')].map((e, i) => i)""")
            for index in targets:
                open_page(browser, page)
                events.clear()
                point = browser.evaluate("""(() => { const e = [...document.querySelectorAll('a[href], .s')][%d];
                    e.scrollIntoView({block: 'center'});
                    const r = (e.querySelector('.s, img') || e).getClientRects()[0];
                    return r ? [r.left + r.width / 2, r.top + r.height / 2] : null; })()""" % index)
                if point is None:
                    continue
                for kind in ("mousePressed", "mouseReleased"):
                    browser.call("Input.dispatchMouseEvent", type=kind, x=point[0], y=point[1], button="left",
                                 clickCount=1)
                evaluate_settled(browser, "new Promise(done => setTimeout(() => done(1), 150))", awaitPromise=True)
                state = evaluate_settled(browser, "[document.title, location.href]")
                for event in events:
                    method = event.get("method", "")
                    if method in ("Page.javascriptDialogOpening", "Runtime.consoleAPICalled"):
                        print("%s: a script ran: %s" % (page, method))
                    if method == "Page.frameNavigated":
                        where = event["params"]["frame"]["url"]
                        if not allowed.match(where) and not where.startswith("chrome-error:"):
                            print("%s: a click went to %s" % (page, where))
                if "PWNED" in state[0]:
                    print("%s: a script ran: the title is %s" % (page, state[0]))


if mode == "pages":
    pages_mode(args[0], args[1:])
elif mode == "access":
    access_mode(args[0], args[1], args[2:])
elif mode == "find":
    find_mode(args[0], args[1:])
elif mode == "click":
    click_mode(args)
else:
    sys.exit("html_browser.py: unknown mode " + mode)
