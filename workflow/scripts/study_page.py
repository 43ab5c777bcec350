"""study.html: one self-contained page (style, script and data inside; no network) to read a study's
abundances and comparison: a volcano plot, the proteoforms with their abundance in each run, and
links to each identification in its run's report.html."""
import html
import json
import math


def finite(value):
    return value if value is not None and math.isfinite(value) else None


def page_data(study, results, medians, settings):
    compared = {result.proteoform.id: result for result in results}
    first, second = study.groups
    proteoforms = []
    for proteoform in study.proteoforms:
        cells = {}
        for run in study.runs:
            cell = study.cells[proteoform.id][run.name]
            entry = {"spectra": cell.spectra, "value": finite(cell.intensity)}
            if cell.matched is not None:
                feature, expected, error_ppm, shift = cell.matched
                entry["matched"] = finite(cell.matched_intensity)
                entry["feature"] = feature.key
                entry["apex"] = feature.apex
                entry["expected"] = round(expected, 3)
                entry["ppm"] = round(error_ppm, 3)
                entry["isotope"] = shift
            cells[run.name] = entry
        item = {"id": proteoform.id, "protein": proteoform.protein, "proteoform": proteoform.proteoform,
                "mass": proteoform.mass_text, "q": proteoform.q_text, "cells": cells}
        result = compared.get(proteoform.id)
        if result is not None:
            item["test"] = {"fc": result.fold_change, "p": result.p_value, "q": result.q_value,
                            "mean1": result.means[first], "mean2": result.means[second],
                            "identified": result.identified, "matched": result.matched,
                            "runs1": result.runs_by_group[first], "runs2": result.runs_by_group[second]}
        proteoforms.append(item)
    return {
        "runs": [{"name": run.name, "group": run.group} for run in study.runs],
        "groups": study.groups,
        "medians": medians,
        "settings": settings,
        "proteoforms": proteoforms,
    }


def page(study, results, medians, settings):
    data = json.dumps(page_data(study, results, medians, settings), separators=(",", ":"))
    data = data.replace("<", "\\u003c").replace(">", "\\u003e").replace("&", "\\u0026")
    first, second = study.groups
    title = f"Tessaline study: {second} vs {first}"
    return TEMPLATE.replace("@TITLE@", html.escape(title)).replace("@DATA@", data)


TEMPLATE = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="generator" content="tessaline_study">
<title>@TITLE@</title>
<style>
:root {
  --accent: #1f6fb4;
  --up: #c7322b;
  --down: #1f6fb4;
  --grid: #d9dde3;
  --muted: #5b6470;
  --pass: #1e7b34;
  --matched: #b5762a;
  font-family: system-ui, -apple-system, "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif;
  font-size: 14px;
  color: #1d232a;
}
body { margin: 0; background: #f6f7f9; }
main { max-width: 1300px; margin: 0 auto; padding: 16px 20px 40px; }
h1 { font-size: 22px; margin: 4px 0 12px; }
h2 { font-size: 17px; margin: 4px 0 8px; }
a { color: var(--accent); }
section { background: #fff; border: 1px solid var(--grid); border-radius: 6px; padding: 12px 16px; margin: 12px 0; }
.summary { display: grid; grid-template-columns: repeat(auto-fill, minmax(340px, 1fr)); gap: 4px 24px; margin: 0; }
.summary div { display: flex; gap: 8px; }
.summary dt { color: var(--muted); min-width: 150px; }
.summary dd { margin: 0; font-variant-numeric: tabular-nums; overflow-wrap: anywhere; }
.controls { display: flex; flex-wrap: wrap; gap: 8px 16px; align-items: center; margin: 6px 0 10px; }
.controls label { color: var(--muted); }
.controls input[type=search] { width: 240px; }
.table-wrap { overflow-x: auto; }
table { border-collapse: collapse; width: 100%; font-variant-numeric: tabular-nums; }
th, td { text-align: left; padding: 4px 8px; border-bottom: 1px solid var(--grid); vertical-align: top; }
th { background: #eef1f5; position: sticky; top: 0; white-space: nowrap; cursor: pointer; user-select: none; }
th.sorted-asc::after { content: " \\25B2"; font-size: 10px; }
th.sorted-desc::after { content: " \\25BC"; font-size: 10px; }
td.num, th.num { text-align: right; white-space: nowrap; }
td.proteoform { font-family: ui-monospace, "DejaVu Sans Mono", Menlo, monospace; font-size: 12px; max-width: 360px;
  overflow-wrap: anywhere; }
td.identified { color: #1d232a; }
td.matched { color: var(--matched); font-style: italic; }
td.matched::after { content: " m"; font-size: 10px; font-style: normal; vertical-align: super; }
td.no-feature { color: var(--muted); }
td.na { color: #a0a6ae; }
tr.selected { background: #fff4d6; }
td.links a { margin-right: 4px; }
td.links-cell { min-width: 200px; }
td.links .run { color: var(--muted); }
.legend { color: var(--muted); font-size: 12px; margin: 4px 0; }
.legend span { margin-right: 14px; }
.swatch { display: inline-block; width: 10px; height: 10px; border-radius: 5px; margin-right: 4px; vertical-align: middle; }
#volcano-box { position: relative; }
#volcano { width: 100%; max-width: 760px; height: auto; display: block; }
#volcano .axis line, #volcano .axis path { stroke: #888; }
#volcano .gridline { stroke: var(--grid); }
#volcano text { font-size: 11px; fill: #333; }
#volcano circle.point { stroke: #fff; stroke-width: 0.8; cursor: pointer; }
#volcano circle.point.significant.up { fill: var(--up); }
#volcano circle.point.significant.down { fill: var(--down); }
#volcano circle.point.not-significant { fill: #9aa1aa; }
#volcano circle.point.selected { stroke: #000; stroke-width: 2; }
#tooltip { position: absolute; pointer-events: none; background: #1d232a; color: #fff; padding: 4px 8px; border-radius: 4px;
  font-size: 12px; display: none; white-space: nowrap; }
#details { min-height: 24px; }
#details .proteoform { font-family: ui-monospace, "DejaVu Sans Mono", Menlo, monospace; font-size: 12px; overflow-wrap: anywhere; }
.muted { color: var(--muted); }
</style>
</head>
<body>
<main>
<h1 id="title"></h1>
<section><dl class="summary" id="summary"></dl></section>
<section>
<h2>Volcano plot</h2>
<div class="legend" id="volcano-legend"></div>
<div id="volcano-box"><svg id="volcano" viewBox="0 0 760 440" role="img" aria-label="volcano plot"></svg>
<div id="tooltip"></div></div>
<div id="details" class="muted">Hover over a point to see its proteoform; click it to find it in the table.</div>
</section>
<section>
<h2>Proteoforms</h2>
<div class="legend"><span>Plain: identified (the sum of its spectra's distinct MS1 features)</span>
<span class="matched-key">Italic, m: match between runs</span><span>NA: not seen</span>
<span>no feature: identified, without an MS1 feature</span></div>
<div class="controls"><label for="filter">Filter</label>
<input type="search" id="filter" placeholder="protein, proteoform or ID"><span id="shown" class="muted"></span></div>
<div class="table-wrap"><table id="proteoforms"><thead></thead><tbody></tbody></table></div>
</section>
</main>
<script type="application/json" id="study-data">@DATA@</script>
<script>
"use strict";
(function () {
  const data = JSON.parse(document.getElementById("study-data").textContent);
  const groups = data.groups;
  const runs = data.runs;
  const SVG = "http://www.w3.org/2000/svg";
  const Q_CUT = 0.05;

  function el(tag, attrs, text) {
    const node = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs || {})) node.setAttribute(k, v);
    if (text !== undefined) node.textContent = text;
    return node;
  }
  function svg(tag, attrs, text) {
    const node = document.createElementNS(SVG, tag);
    for (const [k, v] of Object.entries(attrs || {})) node.setAttribute(k, v);
    if (text !== undefined) node.textContent = text;
    return node;
  }
  function fmt(value, digits) {
    if (value === null || value === undefined) return "NA";
    return Number(value).toPrecision(digits || 4);
  }
  function intensity(value) {
    if (value === null || value === undefined) return "NA";
    return Number(value).toExponential(3);
  }
  function reportLink(run, spectrum) {
    return encodeURIComponent(run) + "/report.html#id=" + encodeURIComponent(spectrum);
  }

  document.getElementById("title").textContent = document.title;
  const summary = document.getElementById("summary");
  function fact(name, value) {
    const div = el("div");
    div.append(el("dt", {}, name), el("dd", {}, value));
    summary.append(div);
  }
  for (const group of groups) {
    fact("Group " + group, runs.filter(r => r.group === group).map(r => r.name).join(", "));
  }
  const s = data.settings;
  const tested = data.proteoforms.filter(p => p.test && p.test.p !== null);
  fact("Fold change", "log2(" + groups[1] + " / " + groups[0] + ")");
  fact("Proteoforms quantified", data.proteoforms.length + " at proteoform q-value \\u2264 " + s.fdr);
  fact("Compared", data.proteoforms.filter(p => p.test).length + " (in \\u2265 " + s.min_runs +
       " runs of each group); " + tested.length + " tested; " +
       tested.filter(p => p.test.q !== null && p.test.q <= Q_CUT).length + " at BH q \\u2264 " + Q_CUT);
  fact("Match between runs", s.match ? ("\\u00b1" + s.match_ppm + " ppm, \\u00b1" + s.match_window +
       " s after alignment, up to " + s.isotope_errors + " isotope error(s)") : "off");
  fact("Normalization", s.basis === "every run"
       ? "each run's median ratio (log2) to the mean of the runs, over the proteoforms quantified in every run"
       : "each run's median log2 intensity over the proteoforms quantified in the run (no proteoform is in every run)");
  fact("Run factors (log2)", runs.map(r => r.name + " " + fmt(data.medians[r.name], 4)).join(", "));

  // Volcano plot
  const plot = document.getElementById("volcano");
  const W = 760, H = 440, left = 60, right = 20, top = 16, bottom = 48;
  const points = tested.map(p => ({p: p, x: p.test.fc, y: -Math.log10(Math.max(p.test.p, 1e-300))}));
  let xMax = Math.max(1, ...points.map(d => Math.abs(d.x))) * 1.1;
  let yMax = Math.max(1, ...points.map(d => d.y)) * 1.1;
  const X = x => left + (x + xMax) / (2 * xMax) * (W - left - right);
  const Y = y => H - bottom - y / yMax * (H - top - bottom);
  function ticks(max, symmetric) {
    const span = symmetric ? 2 * max : max;
    const raw = span / 6, power = Math.pow(10, Math.floor(Math.log10(raw)));
    const step = [1, 2, 5, 10].map(m => m * power).find(v => v >= raw);
    const out = [];
    for (let v = symmetric ? -Math.floor(max / step) * step : 0; v <= max + 1e-9; v += step) out.push(+v.toFixed(10));
    return out;
  }
  const axes = svg("g", {class: "axis"});
  for (const t of ticks(xMax, true)) {
    axes.append(svg("line", {class: "gridline", x1: X(t), x2: X(t), y1: top, y2: H - bottom}));
    axes.append(svg("text", {x: X(t), y: H - bottom + 16, "text-anchor": "middle"}, String(t)));
  }
  for (const t of ticks(yMax, false)) {
    axes.append(svg("line", {class: "gridline", x1: left, x2: W - right, y1: Y(t), y2: Y(t)}));
    axes.append(svg("text", {x: left - 6, y: Y(t) + 4, "text-anchor": "end"}, String(t)));
  }
  axes.append(svg("line", {x1: left, x2: W - right, y1: H - bottom, y2: H - bottom}));
  axes.append(svg("line", {x1: left, x2: left, y1: top, y2: H - bottom}));
  axes.append(svg("text", {x: (left + W - right) / 2, y: H - 10, "text-anchor": "middle"},
                  "log2 fold change (" + groups[1] + " / " + groups[0] + ")"));
  axes.append(svg("text", {transform: "translate(16," + ((top + H - bottom) / 2) + ") rotate(-90)",
                           "text-anchor": "middle"}, "-log10 p (Welch)"));
  plot.append(axes);
  const tooltip = document.getElementById("tooltip");
  const details = document.getElementById("details");
  const rowsById = new Map();
  const pointsById = new Map();
  function describe(p) {
    return "#" + p.id + " " + p.protein + "  log2 FC " + fmt(p.test.fc, 3) + ", p " + fmt(p.test.p, 3) +
      ", q " + fmt(p.test.q, 3);
  }
  function select(id, scroll) {
    for (const node of document.querySelectorAll(".selected")) node.classList.remove("selected");
    const row = rowsById.get(id), point = pointsById.get(id);
    if (row) { row.classList.add("selected"); if (scroll) row.scrollIntoView({block: "center"}); }
    if (point) point.classList.add("selected");
    const p = data.proteoforms.find(q => q.id === id);
    if (!p) return;
    details.className = "";
    details.replaceChildren(el("strong", {}, "#" + p.id + " " + p.protein + " "),
                            el("span", {class: "proteoform"}, p.proteoform));
    const info = el("div");
    if (p.test) {
      info.textContent = "log2 FC " + fmt(p.test.fc, 4) + ", mean log2 " + groups[0] + " " + fmt(p.test.mean1, 4) +
        ", " + groups[1] + " " + fmt(p.test.mean2, 4) + ", p " + fmt(p.test.p, 4) + ", BH q " + fmt(p.test.q, 4) +
        "; runs " + p.test.identified + " identified, " + p.test.matched + " matched";
    }
    details.append(info, linksOf(p, "div"));
  }
  for (const d of points) {
    const significant = d.p.test.q !== null && d.p.test.q <= Q_CUT;
    const cls = "point " + (significant ? "significant " + (d.x >= 0 ? "up" : "down") : "not-significant");
    const c = svg("circle", {class: cls, cx: X(d.x).toFixed(2), cy: Y(d.y).toFixed(2), r: 5, "data-id": d.p.id});
    c.append(svg("title", {}, describe(d.p)));
    c.addEventListener("mouseenter", ev => {
      tooltip.textContent = describe(d.p);
      tooltip.style.display = "block";
      const box = plot.getBoundingClientRect(), scale = box.width / W;
      tooltip.style.left = (X(d.x) * scale + 10) + "px";
      tooltip.style.top = (Y(d.y) * scale - 10) + "px";
    });
    c.addEventListener("mouseleave", () => { tooltip.style.display = "none"; });
    c.addEventListener("click", () => select(d.p.id, true));
    pointsById.set(d.p.id, c);
    plot.append(c);
  }
  document.getElementById("volcano-legend").innerHTML =
    '<span><i class="swatch" style="background:var(--up)"></i>BH q \\u2264 0.05, up in ' + "</span>" +
    '<span><i class="swatch" style="background:var(--down)"></i>BH q \\u2264 0.05, down</span>' +
    '<span><i class="swatch" style="background:#9aa1aa"></i>BH q > 0.05</span>';
  document.getElementById("volcano-legend").firstChild.append(groups[1]);

  // Table
  function linksOf(p, tag) {
    const box = el(tag, {class: "links"});
    for (const r of runs) {
      const spectra = p.cells[r.name].spectra;
      if (!spectra.length) continue;
      const span = el("span", {class: "run-links"});
      span.append(el("span", {class: "run"}, r.name + ":"), " ");
      for (const id of spectra) {
        span.append(el("a", {href: reportLink(r.name, id), class: "identification", title: "spectrum " + id +
                                  " in " + r.name + "'s report"}, id), " ");
      }
      box.append(span, " ");
    }
    return box;
  }
  const columns = [
    {name: "ID", key: p => Number(p.id), num: true},
    {name: "Protein", key: p => p.protein},
    {name: "Proteoform", key: p => p.proteoform},
    {name: "Mass", key: p => Number(p.mass), num: true},
    {name: "q-value", key: p => Number(p.q), num: true},
  ];
  for (const r of runs) {
    columns.push({name: r.name, title: r.group, num: true, run: r.name,
                  key: p => { const c = p.cells[r.name]; return c.value !== null ? c.value : (c.matched || -1); }});
  }
  columns.push({name: "log2 FC", key: p => p.test ? p.test.fc : -Infinity, num: true},
               {name: "p", key: p => p.test && p.test.p !== null ? p.test.p : Infinity, num: true},
               {name: "BH q", key: p => p.test && p.test.q !== null ? p.test.q : Infinity, num: true},
               {name: "Identifications"});
  const table = document.getElementById("proteoforms");
  const head = el("tr");
  columns.forEach((c, i) => {
    const th = el("th", {class: c.num ? "num" : "", title: c.title ? "group " + c.title : ""}, c.name);
    if (c.key) th.addEventListener("click", () => sortBy(i, th));
    head.append(th);
  });
  table.tHead.append(head);
  const body = table.tBodies[0];
  function row(p) {
    const tr = el("tr", {"data-id": p.id});
    tr.append(el("td", {class: "num"}, p.id), el("td", {}, p.protein), el("td", {class: "proteoform", title: p.proteoform},
                 p.proteoform.length > 70 ? p.proteoform.slice(0, 67) + "\u2026" : p.proteoform),
              el("td", {class: "num"}, p.mass), el("td", {class: "num"}, p.q));
    for (const r of runs) {
      const c = p.cells[r.name];
      let td;
      if (c.value !== null) td = el("td", {class: "num identified", title: "identified: " + c.spectra.length +
                                           " spectra"}, intensity(c.value));
      else if (c.spectra.length) td = el("td", {class: "num no-feature", title: "identified, no MS1 feature"}, "no feature");
      else if (c.matched !== undefined && c.matched !== null)
        td = el("td", {class: "num matched", title: "matched: feature " + c.feature + ", apex " + c.apex +
                       " s (expected " + c.expected + " s), " + c.ppm + " ppm" +
                       (c.isotope ? ", isotope " + (c.isotope > 0 ? "+" : "") + c.isotope : "")}, intensity(c.matched));
      else td = el("td", {class: "num na"}, "NA");
      tr.append(td);
    }
    tr.append(el("td", {class: "num"}, p.test ? fmt(p.test.fc, 3) : ""),
              el("td", {class: "num"}, p.test ? fmt(p.test.p, 3) : ""),
              el("td", {class: "num"}, p.test ? fmt(p.test.q, 3) : ""));
    const links = el("td", {class: "links-cell"});
    links.append(linksOf(p, "div"));
    tr.append(links);
    tr.addEventListener("click", ev => { if (ev.target.tagName !== "A") select(p.id, false); });
    rowsById.set(p.id, tr);
    return tr;
  }
  let order = data.proteoforms.slice();
  for (const p of order) body.append(row(p));
  let sorted = {index: -1, up: true};
  function sortBy(i, th) {
    const up = sorted.index === i ? !sorted.up : true;
    sorted = {index: i, up: up};
    const key = columns[i].key;
    order.sort((a, b) => { const x = key(a), y = key(b); return (x < y ? -1 : x > y ? 1 : 0) * (up ? 1 : -1); });
    for (const p of order) body.append(rowsById.get(p.id));
    for (const h of head.children) h.classList.remove("sorted-asc", "sorted-desc");
    th.classList.add(up ? "sorted-asc" : "sorted-desc");
  }
  const filter = document.getElementById("filter"), shown = document.getElementById("shown");
  function applyFilter() {
    const text = filter.value.trim().toLowerCase();
    let count = 0;
    for (const p of data.proteoforms) {
      const keep = !text || p.id === text || p.protein.toLowerCase().includes(text) ||
        p.proteoform.toLowerCase().includes(text);
      rowsById.get(p.id).style.display = keep ? "" : "none";
      if (keep) count++;
    }
    shown.textContent = count + " of " + data.proteoforms.length + " proteoforms";
  }
  filter.addEventListener("input", applyFilter);
  applyFilter();
  document.body.setAttribute("data-ready", "true");
})();
</script>
</body>
</html>
"""
