#!/usr/bin/env python3
"""Size and load time of report.html for large runs (see bench/SEARCH.md).

  report_scale.py scale REPORT.html K OUT.html
  report_scale.py load REPORT.html [--runs 5] [--timeout 180] [--no-phases]
                  [--json RESULTS.json] [--screenshot PNG]

scale: writes OUT.html, the page of REPORT.html with K times as many
identifications. The overview's data (zlib "deflate" stream, base64) is
unpacked and the text of the identifications array (between
`"identifications":[` and `],"proteoforms":`) is repeated K times, joined by
commas, so numbers keep the tool's formatting. Copy c >= 2 gets "-c" after each spectrum id
(`"spectrum":"123"` -> `"spectrum":"123-2"`); the proteoforms are repeated
with their `best` and `members` indices shifted by the copy's offset, and the
run's spectrum counts (spectra_read, spectra_skipped, spectra_with_hit,
identified, decoys_above) are multiplied by K so the headline agrees with the
table. Proteins are unchanged (the copies name the same ones). The text is
packed again with zlib level 6 (what the tool's compress2 with
Z_BEST_COMPRESSION gives) and base64 in 76-character lines, and put back in
place of the old data. The chunks of detail records (peaks, map, fragments;
packed separately, 100 identifications each) are repeated K times in order,
renumbered, so the run must hold a whole number of chunks when K > 1. The rest
of the page is kept byte for byte. K = 1 gives back the tool's own page byte
for byte.

load: opens REPORT.html in headless Chromium --runs times, a fresh browser
each time, and prints per run and as median / max:
  - ready s: wall time from driver.get() to body data-ready == "true";
  - page s: the page's own data-load-ms (performance.now() when the overview
    is drawn, counted from the start of navigation);
  - open s: wall time from setting location.hash = "id=0" to body
    data-view == "identification" with an svg.spectrum drawn;
  - heap MB: performance.memory.usedJSHeapSize once the overview is drawn
    (Chromium only; Chromium runs with --enable-precise-memory-info);
  - the file's size and the JSON's size before compression, in MB (10^6 bytes).
Unless --no-phases, after each run's measurements the page's own steps are
timed again inside the loaded page: HTML parsed (domInteractive), the
overview's data unpacked (base64 and inflate, the page's unpackBytes),
JSON.parse, and drawing the overview (renderOverview plus a forced layout). These run after the timed load and do
not change its numbers. Exits 1 when a run has a SEVERE console message or
times out, 77 when Selenium or Chromium is missing.

Use Debian's Python (/usr/bin/python3), which has python3-selenium.
Standard library plus Selenium.
"""

import argparse
import base64
import json
import os
import re
import statistics
import sys
import time
import zlib

DATA_OPEN = b'<script type="application/octet-stream" id="report-data" data-encoding="deflate base64">\n'
DATA_CLOSE = b"\n</script>"
CHUNKS_END = b"<script>\n"
CHUNK_RE = re.compile(rb'<script type="application/octet-stream" class="report-details" data-chunk="(\d+)">\n')
DETAIL_CHUNK = 100
IDS_OPEN = '"identifications":['
IDS_CLOSE = '],"proteoforms":'
LINE = 76
RUN_COUNTS = ("spectra_read", "spectra_skipped", "spectra_with_hit", "identified", "decoys_above")
SKIP = 77


def fail(message, status=1):
    print(f"report_scale: {message}", file=sys.stderr)
    sys.exit(status)


# ---- The page's data -----------------------------------------------------------

def split_page(page):
    """The page's bytes before the data, the packed data, and the bytes after it."""
    start = page.find(DATA_OPEN)
    if start < 0 or page.find(DATA_OPEN, start + 1) >= 0:
        fail("the page has no report-data block, or more than one")
    start += len(DATA_OPEN)
    end = page.find(DATA_CLOSE, start)
    if end < 0:
        fail("the report-data block is not closed")
    return page[:start], page[start:end], page[end:]


def unpack(packed):
    return zlib.decompress(base64.b64decode(re.sub(rb"\s+", b"", packed))).decode("utf-8")


def split_details(after):
    """The detail chunks' elements (one bytes block) and the page after them."""
    start = after.find(b"\n", len(DATA_CLOSE)) + 1
    end = after.find(CHUNKS_END, start)
    if start <= 0 or end < 0:
        fail("cannot find the detail chunks")
    return after[:start], after[start:end], after[end:]


def renumbered(chunks, copies):
    count = len(CHUNK_RE.findall(chunks))
    parts = []
    for copy in range(copies):
        parts.append(CHUNK_RE.sub(lambda m, c=copy: m.group(0).replace(
            b'data-chunk="%s"' % m.group(1), b'data-chunk="%d"' % (int(m.group(1)) + c * count)), chunks))
    return b"".join(parts)


def pack(text):
    encoded = base64.b64encode(zlib.compress(text.encode("utf-8"), 9))
    return b"\n".join(encoded[i:i + LINE] for i in range(0, len(encoded), LINE))


def scaled(text, copies):
    """The JSON text with the identifications `copies` times over."""
    open_at = text.find(IDS_OPEN)
    close_at = text.find(IDS_CLOSE)
    # Both markers hold an unescaped quote, so neither can sit inside a string.
    if open_at < 0 or close_at < open_at or text.find(IDS_OPEN, open_at + 1) >= 0 \
            or text.find(IDS_CLOSE, close_at + 1) >= 0:
        fail("cannot find the identifications array in the report's data")
    head = text[:open_at + len(IDS_OPEN)]
    ids = text[open_at + len(IDS_OPEN):close_at]
    forms, end = json.JSONDecoder().raw_decode(text, close_at + len(IDS_CLOSE))
    if text[end:] != "}":
        fail("unexpected text after the proteoforms array")
    count = len(json.loads("[" + ids + "]"))

    def counts_times(match):
        return f'{match.group(1)}{int(match.group(2)) * copies}'

    run_end = head.find('},"proteins":[')
    run = re.sub(r'("(?:%s)":)(\d+)' % "|".join(RUN_COUNTS), counts_times, head[:run_end])
    head = run + head[run_end:]

    parts = [ids]
    for copy in range(2, copies + 1):
        parts.append(re.sub(r'"spectrum":"((?:[^"\\]|\\.)*)"',
                            lambda m, c=copy: f'"spectrum":"{m.group(1)}-{c}"', ids))
    all_forms = []
    for copy in range(copies):
        offset = copy * count
        for form in forms:
            all_forms.append({"best": form["best"] + offset, "members": [m + offset for m in form["members"]]})
    tail = IDS_CLOSE + json.dumps(all_forms, separators=(",", ":")) + "}"
    return head + ",".join(parts) + tail, count


def scale(args):
    with open(args.report, "rb") as handle:
        page = handle.read()
    before, packed, after = split_page(page)
    text = unpack(packed)
    out, count = scaled(text, args.copies)
    if args.copies > 1 and count % DETAIL_CHUNK != 0:
        fail(f"{count} identifications are not a whole number of chunks of {DETAIL_CHUNK}")
    head, chunks, tail = split_details(after)
    result = before + pack(out) + head + renumbered(chunks, args.copies) + tail
    with open(args.out, "wb") as handle:
        handle.write(result)
    print(f"report_scale: {count} identifications x {args.copies} = {count * args.copies}; "
          f"JSON {len(text.encode()) / 1e6:.2f} -> {len(out.encode()) / 1e6:.2f} MB; "
          f"page {len(page) / 1e6:.2f} -> {len(result) / 1e6:.2f} MB; wrote {args.out}")


# ---- Loading it in Chromium -------------------------------------------------------

# Runs the page's own steps again, each timed (unpackBytes, JSON.parse and renderOverview of
# the page's script, src/output/report/page/*.js); `state` and `renderOverview` are its globals.
PHASES_SCRIPT = """
const done = arguments[arguments.length - 1];
(async () => {
  const nav = performance.getEntriesByType("navigation")[0];
  const t0 = performance.now();
  const bytes = await unpackBytes(document.getElementById("report-data"));
  const t1 = performance.now();
  const data = JSON.parse(new TextDecoder().decode(bytes));
  const t2 = performance.now();
  const app = document.getElementById("app");
  app.replaceChildren();
  renderOverview(app);
  void document.body.offsetHeight;
  const t3 = performance.now();
  done({ html_ms: nav ? nav.domInteractive : null, unpack_ms: t1 - t0, parse_ms: t2 - t1, render_ms: t3 - t2,
         identifications: data.identifications.length });
})().catch((error) => done({ error: String(error) }));
"""

PHASES = ("html_ms", "unpack_ms", "parse_ms", "render_ms")


def browser():
    try:
        from selenium import webdriver
    except ImportError:
        fail("python3-selenium is missing (use /usr/bin/python3)", SKIP)
    chromium = next((p for p in ("/usr/bin/chromium", "/usr/bin/chromium-browser") if os.path.exists(p)), None)
    driver_path = "/usr/bin/chromedriver" if os.path.exists("/usr/bin/chromedriver") else None
    if chromium is None or driver_path is None:
        fail("Chromium or chromedriver is missing (packages chromium, chromium-driver)", SKIP)
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=1280,1600", "--allow-file-access-from-files", "--enable-precise-memory-info"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    service = webdriver.ChromeService(executable_path=driver_path) if hasattr(webdriver, "ChromeService") else \
        webdriver.chrome.service.Service(executable_path=driver_path)
    return webdriver.Chrome(service=service, options=options)


def poll(driver, script, timeout, interval=0.01):
    """Seconds until `script` returns true, or None after `timeout`."""
    started = time.monotonic()
    while time.monotonic() - started < timeout:
        if driver.execute_script(script):
            return time.monotonic() - started
        time.sleep(interval)
    return None


READY = 'return document.body && document.body.dataset.ready === "true";'
OPENED = ('return document.body.dataset.view === "identification" && '
          'document.querySelectorAll("svg.spectrum").length === 1 && '
          'document.querySelectorAll("svg.fragment-map").length === 1;')


def one_load(url, args, number):
    driver = browser()
    row = {"run": number}
    severe = []
    try:
        driver.set_page_load_timeout(args.timeout)
        driver.set_script_timeout(args.timeout)
        started = time.monotonic()
        driver.get(url)
        rest = poll(driver, READY, max(1.0, args.timeout - (time.monotonic() - started)))
        if rest is None:
            row["error"] = "timed out waiting for data-ready"
        else:
            row["ready_s"] = time.monotonic() - started
            row["page_s"] = int(driver.execute_script("return document.body.dataset.loadMs")) / 1000
            heap = driver.execute_script("return performance.memory ? performance.memory.usedJSHeapSize : null")
            row["heap_mb"] = heap / 1e6 if heap is not None else None
            if args.screenshot and number == 1:
                driver.save_screenshot(args.screenshot)
            driver.execute_script("location.hash = 'id=0'")
            opened = poll(driver, OPENED, args.timeout)
            if opened is None:
                row["error"] = "timed out opening identification 0"
            else:
                row["open_s"] = opened
            if not args.no_phases:
                phases = driver.execute_async_script(PHASES_SCRIPT)
                if "error" in phases:
                    row["error"] = f"phase timing failed: {phases['error']}"
                else:
                    row.update({key: phases[key] for key in PHASES})
        for entry in driver.get_log("browser"):
            if entry["level"] == "SEVERE":
                severe.append(entry["message"])
    finally:
        driver.quit()
    if severe:
        row["severe"] = severe
    return row


def summary(rows, key):
    values = [row[key] for row in rows if row.get(key) is not None]
    if not values:
        return None, None
    return statistics.median(values), max(values)


def load(args):
    path = os.path.abspath(args.report)
    with open(path, "rb") as handle:
        page = handle.read()
    text = unpack(split_page(page)[1])
    ids = len(json.loads(text)["identifications"])
    file_mb, json_mb = len(page) / 1e6, len(text.encode()) / 1e6
    del page, text
    print(f"report_scale: {path}: {ids} identifications, file {file_mb:.2f} MB, JSON {json_mb:.2f} MB")
    try:
        load_average = os.getloadavg()
    except OSError:
        load_average = None
    rows = []
    for number in range(1, args.runs + 1):
        row = one_load("file://" + path, args, number)
        rows.append(row)
        shown = " ".join(f"{key} {row[key]:.3f}" for key in ("ready_s", "page_s", "open_s") if row.get(key) is not None)
        if row.get("heap_mb") is not None:
            shown += f" heap_mb {row['heap_mb']:.1f}"
        if row.get("parse_ms") is not None:
            shown += " | " + " ".join(f"{key} {row[key]:.0f}" for key in PHASES if row.get(key) is not None)
        print(f"run {number}: {shown}" + (f" ERROR: {row['error']}" if "error" in row else "") +
              (f" SEVERE: {row['severe']}" if "severe" in row else ""), flush=True)
    result = {"report": path, "identifications": ids, "file_mb": file_mb, "json_mb": json_mb,
              "load_average_before": load_average, "runs": rows}
    print(f"{'':10} {'median':>8} {'max':>8}")
    for key in ("ready_s", "page_s", "open_s", "heap_mb") + (() if args.no_phases else PHASES):
        median, highest = summary(rows, key)
        result[key] = {"median": median, "max": highest}
        if median is not None:
            print(f"{key:10} {median:8.3f} {highest:8.3f}")
    if args.json:
        with open(args.json, "w") as handle:
            json.dump(result, handle, indent=1)
    bad = [row for row in rows if "error" in row or "severe" in row]
    if bad:
        fail(f"{len(bad)} of {len(rows)} runs failed (time-out or SEVERE console message)")


def main():
    parser = argparse.ArgumentParser(description="Size and load time of report.html for large runs.")
    modes = parser.add_subparsers(dest="mode", required=True)
    s = modes.add_parser("scale", help="write a report with K times as many identifications")
    s.add_argument("report")
    s.add_argument("copies", type=int, metavar="K")
    s.add_argument("out")
    l = modes.add_parser("load", help="time opening a report in headless Chromium")
    l.add_argument("report")
    l.add_argument("--runs", type=int, default=5)
    l.add_argument("--timeout", type=float, default=180, help="seconds allowed for each wait (default 180)")
    l.add_argument("--no-phases", action="store_true", help="do not time the page's steps again inside the page")
    l.add_argument("--json", help="write every run's numbers here")
    l.add_argument("--screenshot", help="screenshot of the first run's overview")
    args = parser.parse_args()
    if args.mode == "scale":
        if args.copies < 1:
            fail("K must be at least 1")
        scale(args)
    else:
        load(args)


if __name__ == "__main__":
    main()
