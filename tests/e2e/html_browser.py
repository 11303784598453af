# Headless Chromium over its DevTools socket: one browser opens every page of a web edition,
# writes a 640 x 480 screenshot of each and prints, per page, where the text segments lie.
# usage: html_browser.py CHROMIUM EDITION_DIR SHOTS_DIR PAGE.html...
# Output: one JSON object per page: {"page": name, "segments": [[left, top, text], ...],
# "tab": [href of each shown link, in the order of the page], "walked": [href of each link Tab
# reaches, in turn], "places": [[top, left] of each link in the text box], "title", "lang"}.
import base64
import json
import os
import sys

from devtools import Chromium

chromium, edition, shots = sys.argv[1:4]
pages = sys.argv[4:]

with Chromium(640, 480, program=chromium) as browser:
    call = browser.call

    def evaluate(expression):
        return browser.evaluate(expression, awaitPromise=True)

    call("Page.enable")
    for page in pages:
        call("Page.navigate", url="file://" + os.path.abspath(os.path.join(edition, page)))
        # Loaded, every picture decoded and every font face in place, and painted.
        evaluate("""new Promise(done => {
            const painted = () => requestAnimationFrame(() => requestAnimationFrame(() => done(1)));
            const ready = () => Promise.all([...document.images].map(i => i.decode().catch(() => 0)))
                .then(() => document.fonts.ready).then(painted);
            if (document.readyState === 'complete') ready(); else addEventListener('load', ready);
        })""")
        facts = evaluate("""(() => {
            const segments = [...document.querySelectorAll('.s')].map(e => {
                const r = e.getBoundingClientRect();
                return [r.left, r.top, e.textContent];
            });
            const tab = [...document.querySelectorAll('a[href]')]
                .filter(a => a.getClientRects().length > 0 && a.tabIndex >= 0)
                .map(a => a.getAttribute('href'));
            // Where each link of the text box starts, in the order of the page.
            const places = [...document.querySelectorAll('.v a[href]')].map(a => {
                const r = a.getBoundingClientRect();
                return [r.top, r.left];
            });
            return {segments, tab, places, title: document.title, lang: document.documentElement.lang};
        })()""")
        facts["page"] = page
        # The screenshot of the page as first shown, before Tab moves the focus and the scroll.
        shot = call("Page.captureScreenshot", format="png",
                    clip={"x": 0, "y": 0, "width": 640, "height": 480, "scale": 1})
        with open(os.path.join(shots, page + ".png"), "wb") as out:
            out.write(base64.b64decode(shot["data"]))
        # Tab order as the browser walks it, from the top of the page.
        # (a scrolling box may take the focus on the way; only links are noted).
        walked = []
        evaluate("document.activeElement && document.activeElement.blur(), 1")
        for _ in range(len(facts["tab"]) + 3):
            call("Input.dispatchKeyEvent", type="keyDown", key="Tab", code="Tab", windowsVirtualKeyCode=9)
            call("Input.dispatchKeyEvent", type="keyUp", key="Tab", code="Tab", windowsVirtualKeyCode=9)
            focused = evaluate("""(() => { const e = document.activeElement;
                return !e || e === document.body ? null : [e.tagName, e.getAttribute('href')]; })()""")
            if focused is None or (walked and focused[0] == "A" and focused[1] == walked[0] and len(walked) == len(facts["tab"])):
                break
            if focused[0] == "A":
                walked.append(focused[1])
        facts["walked"] = walked
        print(json.dumps(facts))
