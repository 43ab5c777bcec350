#!/usr/bin/env python3
"""Opens a study's study.html in headless Chromium and checks what a reader sees.

    study_browser_check.py STUDY_DIR SCREENSHOT_DIR

STUDY_DIR holds study.html, abundances.tsv, comparison.tsv and proteoforms.tsv
as tessaline_study.py and tessaline-merge --study left them. Checks: the page
loads with no console error; the volcano plot has one point per tested
proteoform of comparison.tsv (a p-value), at BH q <= 0.05 coloured as
significant, up or down by its fold change's sign, and no other; hovering a
point shows its proteoform, clicking it marks its table row; the table has
one row per row of abundances.tsv, each run's cell marked identified, matched
or not seen as the table says; each identification's link is
<run>/report.html#id=<spectrum_id> for exactly the spectra proteoforms.tsv
lists, points at a file that exists, and opens that run's report on that
spectrum; the filter keeps a protein's rows. Screenshots go to SCREENSHOT_DIR.

Exits 0 when every check passes, 1 when one fails, 77 when Chromium or
Selenium is missing (a skip, except under CI=true, where it is a failure).
"""
import csv
import os
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from page_session import PageSession  # noqa: E402

SKIP = 77


def fail(message):
    print(f"study browser check: FAILED: {message}", file=sys.stderr)
    sys.exit(1)


def missing(what):
    if os.environ.get("CI") == "true":
        fail(f"{what} is missing (scripts/setup.sh --tests installs it)")
    print(f"study browser check: skipped: {what} is missing (scripts/setup.sh --tests installs it)", file=sys.stderr)
    sys.exit(SKIP)


def read_tsv(path):
    with open(path, newline="") as handle:
        return list(csv.DictReader(handle, delimiter="\t"))


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    study, shots = sys.argv[1:3]
    os.makedirs(shots, exist_ok=True)
    abundances = read_tsv(os.path.join(study, "abundances.tsv"))
    comparison = read_tsv(os.path.join(study, "comparison.tsv"))
    proteoforms = {row["proteoform_id"]: row for row in read_tsv(os.path.join(study, "proteoforms.tsv"))}
    runs = [column for column in abundances[0] if column + "_matched" in abundances[0]] if abundances else []
    tested = {row["proteoform_id"]: row for row in comparison if row["p_value"] != "NA"}
    if not tested:
        fail("comparison.tsv has no tested proteoform; the check needs a study with some")

    session = PageSession(shots, fail, missing)
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    driver, errors = session.driver, session.errors
    collect_console, wait_for, screenshot = session.collect_console, session.wait_for, session.screenshot

    try:
        page = os.path.abspath(os.path.join(study, "study.html"))
        url = "file://" + page
        started = time.monotonic()
        driver.get(url)
        session.wait_for_body("data-ready", "true", "the page to load")
        print(f"study browser check: page ready in {time.monotonic() - started:.2f} s")
        collect_console()
        if errors:
            fail(f"console errors on loading: {errors}")
        screenshot("study.png")

        # The volcano plot: one point per tested proteoform, coloured by its q-value.
        points = driver.find_elements(By.CSS_SELECTOR, "#volcano circle.point")
        ids = [point.get_attribute("data-id") for point in points]
        if sorted(ids) != sorted(tested):
            fail(f"the volcano plot has points {sorted(ids)}, comparison.tsv tests {sorted(tested)}")
        for point in points:
            row = tested[point.get_attribute("data-id")]
            classes = set(point.get_attribute("class").split())
            significant = float(row["q_value"]) <= 0.05
            want = {"significant", "up" if float(row["log2_fold_change"]) >= 0 else "down"} if significant \
                else {"not-significant"}
            if not want <= classes or (not significant and "significant" in classes):
                fail(f"proteoform {row['proteoform_id']} (q {row['q_value']}) is drawn as {sorted(classes)}")
        if not any(float(row["q_value"]) <= 0.05 for row in tested.values()):
            print("study browser check: note: no proteoform at q <= 0.05 in this study")
        # Points further right have larger fold changes, higher ones smaller p-values.
        by_fold = sorted(points, key=lambda p: float(tested[p.get_attribute("data-id")]["log2_fold_change"]))
        xs = [float(p.get_attribute("cx")) for p in by_fold]
        if xs != sorted(xs):
            fail("the points are not ordered left to right by fold change")
        by_p = sorted(points, key=lambda p: float(tested[p.get_attribute("data-id")]["p_value"]))
        ys = [float(p.get_attribute("cy")) for p in by_p]
        if ys != sorted(ys):
            fail("the points are not ordered top to bottom by p-value")

        # Hover shows the proteoform; a click marks its row.
        point = points[0]
        chosen = point.get_attribute("data-id")
        ActionChains(driver).move_to_element(point).perform()
        tooltip = driver.find_element(By.ID, "tooltip")
        wait_for(lambda d: tooltip.is_displayed(), "the tooltip")
        protein = proteoforms[chosen]["protein"]
        if f"#{chosen} " not in tooltip.text or protein not in tooltip.text:
            fail(f"hovering proteoform {chosen} shows {tooltip.text!r}")
        point.click()
        row = driver.find_element(By.CSS_SELECTOR, f"#proteoforms tbody tr[data-id='{chosen}']")
        if "selected" not in row.get_attribute("class").split():
            fail(f"clicking proteoform {chosen}'s point does not mark its table row")
        if protein not in driver.find_element(By.ID, "details").text:
            fail(f"clicking proteoform {chosen}'s point does not show it under the plot")
        screenshot("study-selected.png")

        # The table: abundances.tsv's rows, each cell identified, matched or not seen.
        rows = driver.find_elements(By.CSS_SELECTOR, "#proteoforms tbody tr")
        if sorted(r.get_attribute("data-id") for r in rows) != sorted(a["proteoform_id"] for a in abundances):
            fail(f"the table has {len(rows)} rows, abundances.tsv {len(abundances)}")
        header = [th.text for th in driver.find_elements(By.CSS_SELECTOR, "#proteoforms thead th")]
        kinds = {"identified": 0, "matched": 0, "na": 0}
        for expected in abundances:
            cells = driver.find_elements(By.CSS_SELECTOR,
                                         f"#proteoforms tbody tr[data-id='{expected['proteoform_id']}'] td")
            for run in runs:
                cell = cells[header.index(run)]
                classes = set(cell.get_attribute("class").split())
                if expected[run] != "NA":
                    kind = "identified"
                elif expected[run + "_matched"] != "NA":
                    kind = "matched"
                else:
                    kind = "na" if "no-feature" not in classes else None
                if kind is None:
                    continue
                if kind not in classes:
                    fail(f"proteoform {expected['proteoform_id']} in {run}: the cell is {sorted(classes)}, "
                         f"abundances.tsv says {kind}")
                kinds[kind] += 1
                value = expected[run] if kind == "identified" else expected[run + "_matched"]
                if kind != "na" and abs(float(cell.text.split()[0]) - float(value)) > 1e-3 * float(value):
                    fail(f"proteoform {expected['proteoform_id']} in {run}: the cell reads {cell.text!r}, "
                         f"abundances.tsv {value}")
        print(f"study browser check: table cells: {kinds['identified']} identified, {kinds['matched']} matched, "
              f"{kinds['na']} not seen")

        # Links to the identifications: exactly the spectra the study lists (of the row's
        # proteoform and of those merged into it), each to a report that exists.
        for expected in abundances:
            merged = [expected["proteoform_id"]] + [i for i in expected["merged_proteoform_ids"].split(",") if i]
            listed = {tuple(entry.rsplit(":", 1)) for one in merged
                      for entry in proteoforms[one]["spectrum_ids"].split(",")}
            listed = {(run, spectrum) for run, spectrum in listed if run in runs}
            links = driver.find_elements(By.CSS_SELECTOR,
                                         f"#proteoforms tbody tr[data-id='{expected['proteoform_id']}'] a.identification")
            found = set()
            for link in links:
                href = link.get_attribute("href")
                parsed = urllib.parse.urlparse(href)
                target = urllib.parse.unquote(parsed.path)
                run = os.path.basename(os.path.dirname(target))
                if os.path.dirname(os.path.dirname(target)) != os.path.dirname(page):
                    fail(f"link {href} is not to a run folder beside study.html")
                if os.path.basename(target) != "report.html" or not parsed.fragment.startswith("id="):
                    fail(f"link {href} is not <run>/report.html#id=<spectrum>")
                if not os.path.isfile(target):
                    fail(f"link {href} points at no file")
                found.add((run, parsed.fragment[3:]))
            if found != listed:
                fail(f"proteoform {expected['proteoform_id']} links to {sorted(found)}, the study lists {sorted(listed)}")

        # The filter keeps a protein's rows only.
        protein = abundances[-1]["protein"]
        box = driver.find_element(By.ID, "filter")
        box.send_keys(protein)
        visible = [r.get_attribute("data-id") for r in rows if r.is_displayed()]
        want = [a["proteoform_id"] for a in abundances if protein.lower() in a["protein"].lower()
                or protein.lower() in a["proteoform"].lower()]
        if sorted(visible) != sorted(want):
            fail(f"filtering by {protein} shows rows {visible}, expected {want}")
        box.clear()
        box.send_keys(" ")
        box.clear()

        # Following a link opens the run's report on that spectrum.
        link = driver.find_element(By.CSS_SELECTOR, "#proteoforms tbody tr a.identification")
        href = link.get_attribute("href")
        driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", link)
        link.click()
        wait_for(lambda d: d.current_url == href, f"the browser to open {href}")
        run = os.path.basename(os.path.dirname(urllib.parse.unquote(urllib.parse.urlparse(href).path)))
        if run not in driver.title:
            fail(f"{href} opened a page titled {driver.title!r}, not {run}'s report")
        if driver.execute_script("return location.hash") != "#" + urllib.parse.urlparse(href).fragment:
            fail(f"{href} opened without its #id=")
        driver.back()
        session.wait_for_body("data-ready", "true", "the page again")
        collect_console()
        if errors:
            fail(f"console errors: {errors}")
    finally:
        session.quit()
    print(f"study browser check: {len(tested)} points, {len(abundances)} rows and their links as the tables say")
    return 0


if __name__ == "__main__":
    sys.exit(main())
