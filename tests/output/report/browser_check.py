#!/usr/bin/env python3
"""Opens a search's report.html in headless Chromium and checks what a reader sees.

    browser_check.py RESULTS_DIR SPECTRA.msalign SCREENSHOT_DIR [--localized]

RESULTS_DIR holds report.html and prsms.tsv of a tessaline-search run on
SPECTRA.msalign. Checks: the page loads with no console error; the overview
lists every row of prsms.tsv; filtering the table by a protein keeps its
rows; opening an identification draws a fragment map with one mark per
matched cleavage and a spectrum with one line per peak of the msalign block,
the matched ones coloured; its modification sites are marked as the
localization column says (site_marks_check.py); zooming on a mass range
draws exactly the peaks in it; the matched-fragment table has one row per
match. With --localized, the identifications opened must between them
outline a most probable site and show a site-determining fragment.
Screenshots of the overview and of each identification view go to
SCREENSHOT_DIR.

Exits 0 when every check passes, 1 when one fails, 77 when Chromium or
Selenium is missing (a skip, except under CI=true, where it is a failure).
"""
import csv
import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from page_session import PageSession  # noqa: E402
from site_marks_check import check_sites  # noqa: E402

SKIP = 77


# The CSS classes of the ion types each activation makes, in the order the
# page's legends list them.
ION_CLASSES = {
    "CID": ("b", "y"), "HCD": ("b", "y"), "MPD": ("b", "y"),
    "ETD": ("c", "z"), "ECD": ("c", "z"),
    "EThcD": ("b", "y", "c", "z"),
    "UVPD": ("a", "a-dot", "b", "c", "x", "y", "y-h", "z"),
}
ALL_ION_CLASSES = {ion for ions in ION_CLASSES.values() for ion in ions}


def fail(message):
    print(f"browser check: FAILED: {message}", file=sys.stderr)
    sys.exit(1)


def missing(what):
    if os.environ.get("CI") == "true":
        fail(f"{what} is missing (scripts/setup.sh --tests installs it)")
    print(f"browser check: skipped: {what} is missing (scripts/setup.sh --tests installs it)", file=sys.stderr)
    sys.exit(SKIP)


def msalign_peaks(path):
    """(mass, intensity) of each peak of each spectrum, by its ID (or SPECTRUM_ID)."""
    spectra, ids, peaks = {}, {}, []
    with open(path) as handle:
        for line in handle:
            line = line.strip()
            if line == "BEGIN IONS":
                ids, peaks = {}, []
            elif line.startswith("ID=") or line.startswith("SPECTRUM_ID="):
                key, value = line.split("=", 1)
                ids[key] = value
            elif line == "END IONS":
                spectra[ids.get("ID", ids.get("SPECTRUM_ID"))] = peaks
            elif line and line[0].isdigit():
                fields = line.split()
                peaks.append((float(fields[0]), float(fields[1]) if len(fields) > 1 else 0.0))
    return spectra


def main():
    localized = sys.argv[4:] == ["--localized"]
    if len(sys.argv) != 4 and not localized:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    results, msalign, shots = sys.argv[1:4]
    os.makedirs(shots, exist_ok=True)
    with open(os.path.join(results, "prsms.tsv")) as handle:
        prsms = list(csv.DictReader(handle, delimiter="\t"))
    if not prsms:
        fail("prsms.tsv has no row; the check needs a run with hits")
    peaks_of = msalign_peaks(msalign)

    session = PageSession(shots, fail, missing)
    from selenium.webdriver.common.by import By
    driver, errors = session.driver, session.errors
    collect_console, wait_for, screenshot = session.collect_console, session.wait_for, session.screenshot

    def count(selector):
        return len(driver.find_elements(By.CSS_SELECTOR, selector))

    try:
        url = "file://" + os.path.abspath(os.path.join(results, "report.html"))
        started = time.monotonic()
        driver.get(url)
        session.wait_for_body("data-ready", "true", "the page to load")
        print(f"browser check: page ready in {time.monotonic() - started:.2f} s "
              f"(page's own count: {driver.find_element(By.TAG_NAME, 'body').get_attribute('data-load-ms')} ms)")
        screenshot("overview.png")

        # The overview lists every spectrum's best hit (one page of them).
        shown = driver.find_elements(By.CSS_SELECTOR, "#identification-table tbody tr")
        if len(shown) != min(len(prsms), 100):
            fail(f"the overview lists {len(shown)} identifications, prsms.tsv has {len(prsms)}")
        listed = " ".join(row.text for row in shown)
        for row in prsms[:100]:
            if row["protein"] not in listed:
                fail(f"the overview does not list {row['protein']} (spectrum {row['spectrum_id']})")
        # "q-value <= 0.01" or "E-value <= 0.01", as the summary writes it.
        cut_off = driver.execute_script("return window.reportCutOff()")
        measure, limit = cut_off.split(" <= ")
        column = "e_value" if measure == "E-value" else "q_value"
        identified = sum(1 for row in prsms if row["decoy"] == "0" and float(row[column]) <= float(limit))
        badges = count("#identification-table .badge.identified")
        if len(prsms) <= 100 and badges != identified:
            fail(f"{badges} rows are marked identified, prsms.tsv has {identified} target rows at {cut_off}")

        # The proteoforms table holds the rows of proteoforms.tsv.
        with open(os.path.join(results, "proteoforms.tsv")) as handle:
            forms = list(csv.DictReader(handle, delimiter="\t"))
        if count("#proteoform-table tbody tr") != min(len(forms), 100):
            fail(f"the proteoform table has {count('#proteoform-table tbody tr')} rows, proteoforms.tsv {len(forms)}")

        # Sorting by E-value puts the most significant hit first, and again
        # (descending) the least.
        driver.find_element(By.CSS_SELECTOR, "#identification-table th[data-key=e]").click()
        e_column = [th.text for th in driver.find_elements(By.CSS_SELECTOR, "#identification-table th")].index("E-value")
        def first_e_value():
            return driver.find_element(By.CSS_SELECTOR, "#identification-table tbody tr").find_elements(
                By.TAG_NAME, "td")[e_column].text
        values = sorted(float(row["e_value"]) for row in prsms)
        if float(first_e_value()) != values[0]:
            fail(f"sorted by E-value, the first row has {first_e_value()}, the smallest is {values[0]}")
        driver.find_element(By.CSS_SELECTOR, "#identification-table th[data-key=e]").click()
        if float(first_e_value()) != values[-1]:
            fail(f"sorted by E-value downwards, the first row has {first_e_value()}, the largest is {values[-1]}")

        # Filtering by a protein keeps exactly its rows.
        protein = prsms[0]["protein"]
        box = driver.find_element(By.ID, "filter-text")
        box.send_keys(protein)
        expected = sum(1 for row in prsms if protein in row["protein"] or protein in row["description"])
        rows = count("#identification-table tbody tr")
        if rows != min(expected, 100):
            fail(f"filtering by {protein} shows {rows} rows, expected {min(expected, 100)}")
        box.clear()
        box.send_keys("no protein is called this")
        if count("#identification-table tbody tr") != 0:
            fail("filtering by a name no protein has still shows rows")

        # Each identification: fragment map, spectrum, sites, zoom, fragment table.
        outlined = determining = 0
        for order, row in enumerate(prsms[:5]):
            driver.execute_script(f"location.hash = 'id={order}'")
            wait_for(lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-view") == "identification"
                     and len(d.find_elements(By.CSS_SELECTOR, "svg.spectrum")) == 1, f"identification {order}")
            matched = int(row["matched_fragments"])
            marks = count("svg.fragment-map .cleavage")
            if marks != matched:
                fail(f"spectrum {row['spectrum_id']}: the fragment map has {marks} cleavage marks, "
                     f"prsms.tsv says {matched} matched fragments")
            ions = ION_CLASSES[row["activation"]]
            if sum(count(f"svg.fragment-map .cleavage.{ion}") for ion in ions) != marks:
                fail(f"spectrum {row['spectrum_id']}: a cleavage mark is of none of the {row['activation']} "
                     f"ion types ({', '.join(ions)})")
            legend = driver.execute_script(
                "return [...document.querySelectorAll('#fragment-map .legend span')].map((s) => s.className)")
            if [c for c in legend if c in ALL_ION_CLASSES] != list(ions):
                fail(f"spectrum {row['spectrum_id']}: the map's legend names the ions {legend}, "
                     f"{row['activation']} makes {', '.join(ions)}")
            residues = int(row["last_residue"]) - int(row["first_residue"]) + 1
            if count("svg.fragment-map .residue") != residues:
                fail(f"spectrum {row['spectrum_id']}: the map draws {count('svg.fragment-map .residue')} residues, "
                     f"the proteoform has {residues}")
            peaks = peaks_of[row["spectrum_id"]]
            if count("svg.spectrum .peak") != len(peaks):
                fail(f"spectrum {row['spectrum_id']}: {count('svg.spectrum .peak')} peak lines, "
                     f"the msalign block has {len(peaks)} peaks")
            # Each peak's tooltip gives its mass to 0.0001 Da and its height as a
            # share of the highest peak, to within 2 %.
            shown = sorted(driver.execute_script(
                "return [...document.querySelectorAll('svg.spectrum .peak title')].map((t) => t.textContent)"),
                key=lambda text: float(text.split()[0]))
            highest = max(intensity for _, intensity in peaks)
            for text, (mass, intensity) in zip(shown, sorted(peaks)):
                match = re.match(r"([0-9.]+) Da, ([0-9.]+)% of the highest peak", text)
                if not match or match.group(1) != f"{mass:.4f}":
                    fail(f"spectrum {row['spectrum_id']}: a peak's tooltip reads {text!r}, the peak is {mass:.4f} Da")
                share = intensity / highest
                if share > 2e-4 and abs(float(match.group(2)) / 100 - share) > 0.02 * share + 0.005 * share:
                    fail(f"spectrum {row['spectrum_id']}: the peak at {mass:.4f} Da shows {match.group(2)}%, "
                         f"its height is {100 * share:.3g}% of the highest")
            # A peak read as two ion types of two cuts is drawn once.
            matched_peaks = len(set(driver.execute_script(
                "return [...document.querySelectorAll('#fragment-table tbody tr')].map((r) => r.cells[3].textContent)")))
            if count("svg.spectrum .peak.matched") != matched_peaks:
                fail(f"spectrum {row['spectrum_id']}: {count('svg.spectrum .peak.matched')} matched peaks drawn, "
                     f"expected {matched_peaks}")
            if sum(count(f"svg.spectrum .peak.matched.{ion}") for ion in ions) != matched_peaks:
                fail(f"spectrum {row['spectrum_id']}: a matched peak is drawn in the colour of none of its ion types")
            if count("#fragment-table tbody tr") != matched:
                fail(f"spectrum {row['spectrum_id']}: the fragment table has {count('#fragment-table tbody tr')} rows")
            best, evidence = check_sites(driver, row, peaks, fail)
            outlined += best
            determining += evidence
            screenshot(f"identification-{order}.png")
            # The pictures without the fragment table, as the documentation shows them.
            screenshot(f"identification-{order}-pictures.png", "return Math.ceil(document.getElementById("
                       "'fragments').getBoundingClientRect().top + window.scrollY) + 8")

            low, high = 1000.0, 3000.0
            for field, value in (("zoom-from", low), ("zoom-to", high)):
                box = driver.find_element(By.ID, field)
                box.clear()
                box.send_keys(str(value))
            driver.find_element(By.ID, "zoom-apply").click()
            inside = sum(1 for mass, _ in peaks if low <= mass <= high)
            if count("svg.spectrum .peak") != inside:
                fail(f"spectrum {row['spectrum_id']}: zoomed on {low}-{high} Da, {count('svg.spectrum .peak')} "
                     f"peak lines drawn, {inside} peaks lie there")
            screenshot(f"identification-{order}-zoomed.png")

        if localized and not (outlined and determining):
            fail(f"the identifications opened outline {outlined} most probable sites and show {determining} "
                 "site-determining fragments; a run with localized modifications should show both")

        # Back to the overview through the link.
        driver.find_element(By.LINK_TEXT, "\u2190 All identifications").click()
        session.wait_for_body("data-view", "overview", "the overview")
        collect_console()
    finally:
        session.quit()
    if errors:
        fail(f"console errors: {errors}")
    print(f"browser check: passed ({len(prsms)} identifications listed, {min(len(prsms), 5)} opened); "
          f"screenshots in {shots}")


if __name__ == "__main__":
    main()
