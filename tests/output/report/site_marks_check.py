"""What browser_check.py checks of an opened identification's modification sites.

Against the localization column of prsms.tsv ("Dimethyl:R14=0.979,R12=0.014;
+94.934:K80=0.5,T81=0.5;Phospho:12-40", the likeliest first; a group with no
probabilities was not weighed): every candidate residue of a weighed group is
shaded in the fragment map and carries its probability, the likeliest is
outlined when no other comes as close, a shift that was not weighed is shaded
whole, and the Modification sites section lists each group. Its
site-determining fragments are read at peaks of the msalign block, at the
error they give, on cuts inside their group's range, and each is drawn as a
dashed mark in the map and a dashed peak in the spectrum.
"""
from collections import Counter


def site_groups(localization):
    """(kind, [(residue, probability text)]) of each group, in the column's order."""
    groups = []
    for text in filter(None, localization.split(";")):
        kind, sites = text.split(":", 1)
        weighed = [tuple(site.split("=")) for site in sites.split(",")] if "=" in sites else []
        groups.append((kind, weighed))
    return groups


def short_probability(text):
    return "." + text[2:] if text.startswith("0.") else text


def check_sites(driver, row, peaks, fail):
    """Returns (marked most probable, site-determining fragments shown)."""
    from selenium.webdriver.common.by import By

    def script(source):
        return driver.execute_script(source)

    name = f"spectrum {row['spectrum_id']}"
    groups = site_groups(row.get("localization", ""))
    weighed = [(kind, sites) for kind, sites in groups if sites]
    shaded = Counter(script("return [...document.querySelectorAll('svg.fragment-map rect.site')]"
                            ".map((r) => r.dataset.residue)"))
    expected = Counter(residue for _, sites in weighed for residue, _ in sites)
    if shaded != expected:
        fail(f"{name}: the map marks the residues {sorted(shaded.elements())} as candidate sites, "
             f"prsms.tsv names {sorted(expected.elements())}")
    labels = Counter(tuple(pair) for pair in script(
        "return [...document.querySelectorAll('svg.fragment-map text.site-probability')]"
        ".map((t) => [t.dataset.residue, t.firstChild.nodeValue])"))
    wanted = Counter((residue, short_probability(p)) for _, sites in weighed for residue, p in sites)
    if labels != wanted:
        fail(f"{name}: the map writes the probabilities {sorted(labels.elements())}, "
             f"prsms.tsv has {sorted(wanted.elements())}")
    best = set(script("return [...document.querySelectorAll('svg.fragment-map rect.site.best')]"
                      ".map((r) => r.dataset.residue)"))
    for kind, sites in weighed:
        values = [float(p) for _, p in sites]
        if len(values) > 1 and values[0] > values[1] and sites[0][0] not in best:
            fail(f"{name}: {kind} is likeliest on {sites[0][0]} ({sites[0][1]}), which is not outlined")
        if len(set(values)) == 1 and len(values) > 1 and any(residue in best for residue, _ in sites):
            fail(f"{name}: {kind} is as likely on each of its residues, yet one is outlined as the most probable")
    whole = len(driver.find_elements(By.CSS_SELECTOR, "svg.fragment-map .shade.known, svg.fragment-map .shade.unexplained"))
    if (whole > 0) != (len(weighed) < len(groups)):
        fail(f"{name}: {whole} shaded ranges, while {len(groups) - len(weighed)} of its groups were not weighed")

    shown = script("""return [...document.querySelectorAll('#sites .site-group')].map((g) => ({
        first: Number(g.dataset.first), last: Number(g.dataset.last),
        sites: [...g.querySelectorAll('ul.sites li')].map((li) => li.textContent),
        evidence: [...g.querySelectorAll('table.site-evidence tbody tr')].map((tr) => [...tr.cells].map((c) => c.textContent)),
      }))""")
    if len(shown) != len(groups):
        fail(f"{name}: the sites section lists {len(shown)} groups, prsms.tsv {len(groups)}")
    evidence = check_evidence(name, groups, shown, peaks, fail)
    drawn = len(driver.find_elements(By.CSS_SELECTOR, "svg.fragment-map .site-cleavage"))
    fragments = {(cells[0], cells[3]) for cells in evidence}  # ion and peak
    if drawn != len(fragments):
        fail(f"{name}: {drawn} dashed marks in the map, {len(fragments)} site-determining fragments")
    dashed = len(driver.find_elements(By.CSS_SELECTOR, "svg.spectrum .peak.site-evidence"))
    if dashed != len({cells[3] for cells in evidence}):
        fail(f"{name}: {dashed} dashed peaks in the spectrum, {len({cells[3] for cells in evidence})} site-determining peaks")
    return len(best), len(evidence)


def check_evidence(name, groups, shown, peaks, fail):
    """Each group's residues as listed, and its fragments: the rows of every table."""
    masses = {f"{mass:.4f}" for mass, _ in peaks}
    rows = []
    for (kind, sites), group in zip(groups, shown):
        # The likeliest first; the table orders residues that round alike by
        # what it does not print, so only the order of the printed values is checked.
        listed = [tuple(text.split(" ")) for text in group["sites"]]
        values = [float(p) for _, p in listed]
        if Counter(listed) != Counter(sites) or values != sorted(values, reverse=True):
            fail(f"{name}: the sites section lists {kind} on {group['sites']}, prsms.tsv has {sites}")
        for residue, _ in sites:
            if not group["first"] <= int(residue[1:]) <= group["last"]:
                fail(f"{name}: {kind}'s candidate {residue} lies outside its range {group['first']}-{group['last']}")
        if len({p for _, p in sites}) > 1 and not group["evidence"]:
            fail(f"{name}: {kind} is likelier on some residues than others, yet no fragment is shown to tell them apart")
        for cells in group["evidence"]:
            ion, after, theoretical, observed, ppm = cells[:5]
            if observed not in masses:
                fail(f"{name}: site-determining {ion} is read at {observed} Da, no peak of the spectrum")
            error = (float(observed) - float(theoretical)) / float(theoretical) * 1e6
            if abs(error - float(ppm)) > 0.02 + 1e-4 / float(theoretical) * 1e6:
                fail(f"{name}: site-determining {ion} shows {ppm} ppm, its masses give {error:.2f}")
            if not group["first"] <= int(after[1:]) < group["last"]:
                fail(f"{name}: site-determining {ion} cuts after {after}, outside {kind}'s range "
                     f"{group['first']}-{group['last']}")
        rows.extend(group["evidence"])
    return rows
