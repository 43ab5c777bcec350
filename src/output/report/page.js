// The report of a tessaline-search run. The overview's data (one JSON
// document, packed with deflate and base64) is read when the page opens and
// lists every spectrum's best hit; an identification's peaks, map and
// fragments (binary records, packed in chunks of hits) are unpacked and drawn
// only when it is opened (#id=N in the address).
"use strict";

const SVG_NS = "http://www.w3.org/2000/svg";
const PAGE_ROWS = 100;

const state = {
  data: null,
  filter: { text: "", maxQ: "", shifts: "any", show: "all" },
  sort: { key: "order", descending: false },
  page: 0,
  formsPage: 0,
};

function escapeHtml(text) {
  return String(text).replace(/[&<>"']/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" })[c]);
}

function element(tag, attributes, text) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes || {})) node.setAttribute(name, value);
  if (text !== undefined) node.textContent = text;
  return node;
}

function svgElement(tag, attributes, text) {
  const node = document.createElementNS(SVG_NS, tag);
  for (const [name, value] of Object.entries(attributes || {})) node.setAttribute(name, value);
  if (text !== undefined) node.textContent = text;
  return node;
}

function fixed(value, decimals) {
  return value === null || value === undefined ? "NA" : Number(value).toFixed(decimals);
}

// The bytes of a block packed with deflate and written in base64.
async function unpackBytes(block) {
  const binary = atob(block.textContent.replace(/\s+/g, ""));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

async function readData() {
  return JSON.parse(new TextDecoder().decode(await unpackBytes(document.getElementById("report-data"))));
}

// ---- One identification's record ---------------------------------------------
// Written by the tool (identification_detail.h): varints of seven bits a byte,
// least significant first; signed numbers zigzag-mapped; text as its length
// and its UTF-8 bytes.

const MASS_UNITS_PER_DALTON = 10000;
const INTENSITY_LEVELS_PER_DECADE = 64;
const SPAN_KINDS = ["known", "unexplained", "n_terminal"];

class ByteReader {
  constructor(bytes) { this.bytes = bytes; this.at = 0; }
  byte() {
    if (this.at >= this.bytes.length) throw new Error("an identification's record ends early");
    return this.bytes[this.at++];
  }
  unsigned() {
    let value = 0, scale = 1, next;
    do {
      next = this.byte();
      value += (next & 0x7f) * scale;
      scale *= 128;
    } while (next & 0x80);
    return value;
  }
  signed() {
    const bits = this.unsigned();
    return bits % 2 === 1 ? -(bits + 1) / 2 : bits / 2;
  }
  text() {
    const length = this.unsigned();
    const text = new TextDecoder().decode(this.bytes.subarray(this.at, this.at + length));
    this.at += length;
    return text;
  }
}

// Peaks (masses in daltons, heights as fractions of the highest), the fragment
// map's layout and the matched fragments of one identification.
function readDetail(reader, id, protein) {
  const peakCount = reader.unsigned();
  const units = new Array(peakCount);
  let unit = 0;
  for (let i = 0; i < peakCount; i++) units[i] = unit += reader.signed();
  const masses = units.map((u) => u / MASS_UNITS_PER_DALTON);
  const intensities = new Array(peakCount);
  for (let i = 0; i < peakCount; i++) intensities[i] = Math.pow(10, (reader.byte() - 255) / INTENSITY_LEVELS_PER_DECADE);

  const length = id.last - id.first + 1;
  const map = { row_length: reader.unsigned(), lanes: reader.unsigned(), rows: [], cleavages: [], spans: [], segments: [] };
  const rowCount = reader.unsigned();
  for (let row = 0; row < rowCount; row++) {
    const number = id.first + row * map.row_length;
    map.rows.push([number, protein.sequence.slice(number - 1, Math.min(number - 1 + map.row_length, id.last))]);
  }
  let cell = 0;
  for (let k = reader.unsigned(); k > 0; k--) {
    const value = reader.unsigned();
    cell += Math.floor(value / 2);
    const ion = value % 2 ? "z" : "c";
    const position = cell + 1;  // the cut after this many residues
    map.cleavages.push([Math.floor(cell / map.row_length), cell % map.row_length, ion, ion === "c" ? position : length - position]);
  }
  for (let k = reader.unsigned(); k > 0; k--) {
    const kind = SPAN_KINDS[reader.byte()];
    map.spans.push([kind, reader.text(), reader.unsigned(), reader.unsigned()]);
  }
  for (let k = reader.unsigned(); k > 0; k--) {
    map.segments.push([reader.unsigned(), reader.unsigned(), reader.unsigned(), reader.unsigned(), reader.unsigned(), reader.byte()]);
  }

  const fragments = [];
  let peak = 0;
  for (let k = reader.unsigned(); k > 0; k--) {
    const value = reader.unsigned();
    const number = Math.floor(value / 2);
    const ion = value % 2 ? "z" : "c";
    peak += reader.signed();
    const theoretical = (units[peak] - reader.signed()) / MASS_UNITS_PER_DALTON;
    const ppm = reader.signed() / 100;
    const after = id.first + (ion === "c" ? number : length - number) - 1;  // the residue the cut follows
    fragments.push([ion, number, peak, theoretical, masses[peak], ppm, protein.sequence[after - 1] + after]);
  }
  return { peak_masses: masses, peak_intensities: intensities, map, fragments };
}

// The record of identification `order`, unpacking its chunk the first time.
async function detailOf(order) {
  const data = state.data;
  if (data.identifications[order].detail) return data.identifications[order].detail;
  const chunk = Math.floor(order / data.detail_chunk);
  const block = document.querySelector(`script.report-details[data-chunk="${chunk}"]`);
  if (!block) throw new Error(`the page holds no record of identification ${order}`);
  const reader = new ByteReader(await unpackBytes(block));
  const end = Math.min(data.identifications.length, (chunk + 1) * data.detail_chunk);
  for (let k = chunk * data.detail_chunk; k < end; k++) {
    const id = data.identifications[k];
    id.detail = readDetail(reader, id, data.proteins[id.protein]);
  }
  return data.identifications[order].detail;
}

// ---- Overview ---------------------------------------------------------------

function statusBadge(id) {
  const protein = state.data.proteins[id.protein];
  if (protein.decoy) return '<span class="badge decoy">decoy</span>';
  if (id.identified) return '<span class="badge identified">identified</span>';
  return '<span class="badge below" title="q-value over the FDR cut-off">not identified</span>';
}

const COLUMNS = [
  { key: "order", title: "Spectrum", value: (id) => id.order, cell: (id) => escapeHtml(id.spectrum) },
  { key: "scans", title: "Scans", value: (id) => (Number.isFinite(parseFloat(id.scans)) ? parseFloat(id.scans) : Infinity),
    cell: (id) => escapeHtml(id.scans) },
  { key: "protein", title: "Protein", value: (id) => state.data.proteins[id.protein].accession,
    cell: (id) => escapeHtml(state.data.proteins[id.protein].accession) },
  { key: "proteoform", title: "Proteoform", value: (id) => id.proteoform, cell: (id) => escapeHtml(id.proteoform),
    className: "proteoform" },
  { key: "shifts", title: "Shifts", value: (id) => id.specific + id.general,
    cell: (id) => `${id.specific} known, ${id.general} unexplained` },
  { key: "score", title: "Matched", value: (id) => id.score, cell: (id) => id.score, className: "num" },
  { key: "e", title: "E-value", value: (id) => id.log10_e, cell: (id) => id.e_value, className: "num" },
  { key: "q", title: "q-value", value: (id) => id.q, cell: (id) => id.q_value, className: "num" },
  { key: "mass", title: "Precursor mass", value: (id) => id.precursor_mass, cell: (id) => fixed(id.precursor_mass, 4),
    className: "num" },
  { key: "status", title: "Status", value: (id) => (state.data.proteins[id.protein].decoy ? 2 : id.identified ? 0 : 1),
    cell: statusBadge },
];

function passesFilter(id) {
  const f = state.filter;
  const protein = state.data.proteins[id.protein];
  if (f.show === "identified" && !id.identified) return false;
  if (f.show === "targets" && protein.decoy) return false;
  if (f.maxQ !== "" && !(id.q <= Number(f.maxQ))) return false;
  const shifts = id.specific + id.general;
  if (f.shifts === "0" && shifts !== 0) return false;
  if (f.shifts === "1" && shifts !== 1) return false;
  if (f.shifts === "2+" && shifts < 2) return false;
  if (f.shifts === "unexplained" && id.general === 0) return false;
  if (f.text) {
    const haystack = `${id.spectrum} ${id.scans} ${protein.accession} ${protein.description} ${id.proteoform}`;
    if (!haystack.toLowerCase().includes(f.text.toLowerCase())) return false;
  }
  return true;
}

function shownIdentifications() {
  const column = COLUMNS.find((c) => c.key === state.sort.key);
  const rows = state.data.identifications.filter(passesFilter);
  const sign = state.sort.descending ? -1 : 1;
  rows.sort((a, b) => {
    const x = column.value(a);
    const y = column.value(b);
    if (x < y) return -sign;
    if (x > y) return sign;
    return a.order - b.order;
  });
  return rows;
}

function summaryList(entries, className) {
  const list = element("dl", { class: className });
  for (const [term, value] of entries) {
    const item = element("div");
    item.append(element("dt", {}, term), element("dd", {}, value));
    list.append(item);
  }
  return list;
}

function renderSummary(container) {
  const run = state.data.run;
  const section = element("section", { id: "summary" });
  section.append(element("h1", {}, "Tessaline search report"));
  section.append(element("p", { class: "headline" },
    `${run.identified} of ${run.spectra_read - run.spectra_skipped} spectra identified at q-value \u2264 ${run.fdr} ` +
    `(${run.decoys_above} decoy${run.decoys_above === 1 ? "" : "s"} above the cut-off); ` +
    `${state.data.proteoforms.length} proteoform${state.data.proteoforms.length === 1 ? "" : "s"}.`));
  section.append(summaryList([
    ["Spectra file", run.spectra_file],
    ["Database", run.database_file],
    ["PTM file", run.ptm_file],
    ["Spectra", `${run.spectra_read} read, ${run.spectra_skipped} skipped, ${run.spectra_with_hit} with a hit`],
    ["Proteins", `${run.proteins_read} read, ${run.proteins_skipped} skipped, ${run.proteins_searched} searched with as many decoys`],
    ["Tolerance", `${run.ppm} ppm`],
    ["Known PTM units", `up to ${run.max_specific}`],
    ["Unexplained shifts", `up to ${run.max_general}`],
    ["N-terminal forms", run.n_term_forms.split(",").join(", ")],
    ["Fixed modifications", run.fixed_modifications || "none"],
    ["FDR cut-off", `q-value \u2264 ${run.fdr}`],
    ["Version", `tessaline-search ${run.version}`],
  ], "summary"));
  // With fewer target hits than 1 / FDR, no q-value can reach the cut-off:
  // q-values count decoys + 1 against the targets.
  if (run.spectra_with_hit > 0 && run.spectra_with_hit * Number(run.fdr) < 1) {
    section.append(element("p", { class: "hint" },
      `With ${run.spectra_with_hit} spectr${run.spectra_with_hit === 1 ? "um" : "a"}, no q-value can fall to ${run.fdr} ` +
      `(a q-value is at least 1 over the number of target hits); judge each hit by its E-value.`));
  }
  container.append(section);
}

function renderIdentificationTable(section) {
  const rows = shownIdentifications();
  const pages = Math.max(1, Math.ceil(rows.length / PAGE_ROWS));
  state.page = Math.min(state.page, pages - 1);
  const start = state.page * PAGE_ROWS;
  const body = rows.slice(start, start + PAGE_ROWS).map((id) =>
    `<tr class="row-link" data-id="${id.order}">` +
    COLUMNS.map((c) => `<td${c.className ? ` class="${c.className}"` : ""}>${c.cell(id)}</td>`).join("") + "</tr>").join("");
  section.querySelector("tbody").innerHTML = body;
  for (const th of section.querySelectorAll("th")) {
    th.classList.toggle("sorted-asc", th.dataset.key === state.sort.key && !state.sort.descending);
    th.classList.toggle("sorted-desc", th.dataset.key === state.sort.key && state.sort.descending);
  }
  const total = state.data.identifications.length;
  section.querySelector(".pager-text").textContent = rows.length === 0 ? `No hit matches (of ${total}).` :
    `${start + 1}\u2013${Math.min(start + PAGE_ROWS, rows.length)} of ${rows.length}` +
    (rows.length < total ? ` (filtered from ${total})` : "") + `, page ${state.page + 1} of ${pages}`;
  section.querySelector(".previous").disabled = state.page === 0;
  section.querySelector(".next").disabled = state.page >= pages - 1;
}

function renderOverview(container) {
  renderSummary(container);
  const section = element("section", { id: "identifications" });
  section.innerHTML = `<h2>Best hit of every spectrum</h2>
<p class="hint">Click a row to see its fragment map and annotated spectrum. "identified": a target hit with a q-value at or under the cut-off; "not identified": a target hit over it; "decoy": a shuffled sequence won.</p>
<div class="controls">
  <label>Filter <input type="search" id="filter-text" placeholder="protein, description, proteoform, spectrum"></label>
  <label>q-value \u2264 <input type="number" id="filter-q" min="0" max="1" step="0.001" placeholder="any"></label>
  <label>Shifts <select id="filter-shifts"><option value="any">any</option><option value="0">none</option>
    <option value="1">one</option><option value="2+">two or more</option><option value="unexplained">with an unexplained one</option></select></label>
  <label>Show <select id="filter-show"><option value="all">every best hit</option><option value="targets">target hits</option>
    <option value="identified">identified only</option></select></label>
</div>
<table id="identification-table"><thead><tr>${COLUMNS.map((c) =>
    `<th class="sortable${c.className === "num" ? " num" : ""}" data-key="${c.key}">${c.title}</th>`).join("")}</tr></thead><tbody></tbody></table>
<div class="pager"><button class="previous">Previous</button><button class="next">Next</button><span class="pager-text"></span></div>`;
  container.append(section);
  const text = section.querySelector("#filter-text");
  const q = section.querySelector("#filter-q");
  const shifts = section.querySelector("#filter-shifts");
  const show = section.querySelector("#filter-show");
  text.value = state.filter.text;
  q.value = state.filter.maxQ;
  shifts.value = state.filter.shifts;
  show.value = state.filter.show;
  const refilter = () => {
    state.filter = { text: text.value, maxQ: q.value, shifts: shifts.value, show: show.value };
    state.page = 0;
    renderIdentificationTable(section);
  };
  for (const input of [text, q]) input.addEventListener("input", refilter);
  for (const input of [shifts, show]) input.addEventListener("change", refilter);
  section.querySelector("thead").addEventListener("click", (event) => {
    const th = event.target.closest("th");
    if (!th) return;
    state.sort = { key: th.dataset.key, descending: state.sort.key === th.dataset.key ? !state.sort.descending : false };
    renderIdentificationTable(section);
  });
  section.querySelector("tbody").addEventListener("click", (event) => {
    const tr = event.target.closest("tr");
    if (tr) location.hash = `id=${tr.dataset.id}`;
  });
  section.querySelector(".previous").addEventListener("click", () => { state.page--; renderIdentificationTable(section); });
  section.querySelector(".next").addEventListener("click", () => { state.page++; renderIdentificationTable(section); });
  renderIdentificationTable(section);
  renderProteoformTable(container);
}

function renderProteoformTable(container) {
  const section = element("section", { id: "proteoforms" });
  const forms = state.data.proteoforms;
  section.append(element("h2", {}, `Proteoforms (${forms.length})`));
  if (forms.length === 0) {
    section.append(element("p", { class: "hint" },
      `No spectrum is identified at q-value \u2264 ${state.data.run.fdr}, so no proteoform is listed.`));
    container.append(section);
    return;
  }
  section.insertAdjacentHTML("beforeend", `<p class="hint">Identifications that are one proteoform, most significant first (as in proteoforms.tsv). Click a row to open its best spectrum.</p>
<table id="proteoform-table"><thead><tr><th class="num">#</th><th>Protein</th><th>Proteoform</th><th class="num">Mass</th>
<th class="num">Spectra</th><th class="num">Best E-value</th><th class="num">q-value</th><th>Description</th></tr></thead><tbody></tbody></table>
<div class="pager"><button class="previous">Previous</button><button class="next">Next</button><span class="pager-text"></span></div>`);
  container.append(section);
  const draw = () => {
    const pages = Math.ceil(forms.length / PAGE_ROWS);
    const start = state.formsPage * PAGE_ROWS;
    section.querySelector("tbody").innerHTML = forms.slice(start, start + PAGE_ROWS).map((form, i) => {
      const best = state.data.identifications[form.best];
      const protein = state.data.proteins[best.protein];
      return `<tr class="row-link" data-id="${form.best}"><td class="num">${start + i + 1}</td><td>${escapeHtml(protein.accession)}</td>` +
        `<td class="proteoform">${escapeHtml(best.proteoform)}</td><td class="num">${fixed(best.proteoform_mass, 4)}</td>` +
        `<td class="num">${form.members.length}</td><td class="num">${best.e_value}</td><td class="num">${best.q_value}</td>` +
        `<td>${escapeHtml(protein.description)}</td></tr>`;
    }).join("");
    section.querySelector(".pager-text").textContent = `${start + 1}\u2013${Math.min(start + PAGE_ROWS, forms.length)} of ${forms.length}`;
    section.querySelector(".previous").disabled = state.formsPage === 0;
    section.querySelector(".next").disabled = state.formsPage >= pages - 1;
  };
  section.querySelector("tbody").addEventListener("click", (event) => {
    const tr = event.target.closest("tr");
    if (tr) location.hash = `id=${tr.dataset.id}`;
  });
  section.querySelector(".previous").addEventListener("click", () => { state.formsPage--; draw(); });
  section.querySelector(".next").addEventListener("click", () => { state.formsPage++; draw(); });
  draw();
}

// ---- One identification -----------------------------------------------------

const MAP = { cell: 24, left: 56, laneHeight: 15, markHeight: 11, letterHeight: 20, gap: 12 };

// Draws the layout computed by the tool: rows of residues, one mark per
// matched cleavage (c above, hooked towards the N-terminus; z below, hooked
// towards the C-terminus), modifications shaded over their residues with a
// labelled bar in their lane.
function drawFragmentMap(map) {
  const lanesHeight = map.lanes * MAP.laneHeight;
  const rowHeight = lanesHeight + MAP.markHeight * 2 + MAP.letterHeight + MAP.gap;
  const width = MAP.left + map.row_length * MAP.cell + 16;
  const height = map.rows.length * rowHeight + 4;
  const svg = svgElement("svg", { class: "fragment-map", viewBox: `0 0 ${width} ${height}`, width, height,
    role: "img", "aria-label": "Fragment map" });
  const letterTop = (row) => row * rowHeight + lanesHeight + MAP.markHeight;
  for (const segment of map.segments) {
    const [spanIndex, row, first, last, lane, labelled] = segment;
    const [kind, label] = map.spans[spanIndex];
    const x = MAP.left + first * MAP.cell;
    const w = (last - first + 1) * MAP.cell;
    svg.append(svgElement("rect", { class: `shade ${kind}`, x, y: letterTop(row) - 2, width: w, height: MAP.letterHeight + 4, rx: 3 }));
    const barY = row * rowHeight + (map.lanes - 1 - lane) * MAP.laneHeight + MAP.laneHeight - 4;
    svg.append(svgElement("rect", { class: `span-bar ${kind}`, x: x + 1, y: barY, width: w - 2, height: 3 }));
    if (labelled) svg.append(svgElement("text", { class: `span-label ${kind}`, x: x + 2, y: barY - 2 }, label));
  }
  map.rows.forEach(([number, residues], row) => {
    const baseline = letterTop(row) + MAP.letterHeight - 5;
    svg.append(svgElement("text", { class: "row-number", x: MAP.left - 10, y: baseline }, String(number)));
    for (let column = 0; column < residues.length; column++) {
      svg.append(svgElement("text", { class: "residue", x: MAP.left + column * MAP.cell + MAP.cell / 2, y: baseline }, residues[column]));
    }
  });
  for (const [row, column, ion, number] of map.cleavages) {
    const x = MAP.left + (column + 1) * MAP.cell;
    const top = letterTop(row);
    const d = ion === "c"
      ? `M${x} ${top + 6} V${top - MAP.markHeight + 3} H${x - 7}`
      : `M${x} ${top + MAP.letterHeight - 6} V${top + MAP.letterHeight + MAP.markHeight - 3} H${x + 7}`;
    const path = svgElement("path", { class: `cleavage ${ion}`, d });
    path.append(svgElement("title", {}, `${ion}${number}`));
    svg.append(path);
  }
  return svg;
}

// A height as a percentage of the spectrum's highest peak.
function intensityText(value) {
  const percent = value * 100;
  return `${percent >= 10 ? percent.toFixed(1) : percent.toPrecision(3)}%`;
}

function niceStep(range, target) {
  const raw = range / target;
  const power = Math.pow(10, Math.floor(Math.log10(raw)));
  for (const factor of [1, 2, 5, 10]) if (factor * power >= raw) return factor * power;
  return 10 * power;
}

// The spectrum between two masses: every peak as a line, matched peaks in the
// colour of their ion with its name above them; drag across to zoom.
function drawSpectrum(id, range, onZoom) {
  const W = 960, H = 320, left = 56, right = 16, top = 30, bottom = 30;
  const svg = svgElement("svg", { class: "spectrum", viewBox: `0 0 ${W} ${H}`, width: W, height: H, role: "img",
    "aria-label": "Annotated spectrum" });
  const masses = id.peak_masses;
  const intensities = id.peak_intensities;
  const matched = new Map();
  for (const [ion, number, peak] of id.fragments) {
    if (!matched.has(peak)) matched.set(peak, []);
    matched.get(peak).push(`${ion}${number}`);
  }
  const inRange = [];
  let highest = 0;
  for (let i = 0; i < masses.length; i++) {
    if (masses[i] < range[0] || masses[i] > range[1]) continue;
    inRange.push(i);
    highest = Math.max(highest, intensities[i]);
  }
  const x = (mass) => left + (mass - range[0]) / (range[1] - range[0]) * (W - left - right);
  const y = (intensity) => H - bottom - (highest > 0 ? intensity / highest : 0) * (H - top - bottom);
  svg.append(svgElement("line", { class: "axis", x1: left, y1: H - bottom, x2: W - right, y2: H - bottom }));
  svg.append(svgElement("line", { class: "axis", x1: left, y1: top, x2: left, y2: H - bottom }));
  const step = niceStep(range[1] - range[0], 8);
  for (let t = Math.ceil(range[0] / step) * step; t <= range[1]; t += step) {
    svg.append(svgElement("line", { class: "axis", x1: x(t), y1: H - bottom, x2: x(t), y2: H - bottom + 4 }));
    svg.append(svgElement("text", { class: "tick", x: x(t), y: H - bottom + 15, "text-anchor": "middle" },
      step < 1 ? t.toFixed(2) : String(Math.round(t))));
  }
  svg.append(svgElement("text", { class: "tick", x: W - right, y: H - 4, "text-anchor": "end" }, "mass (Da)"));
  svg.append(svgElement("text", { class: "tick", x: 4, y: top - 12 }, "intensity"));
  for (const fraction of [0.5, 1]) {
    svg.append(svgElement("line", { class: "axis", x1: left - 4, y1: y(fraction * highest), x2: left, y2: y(fraction * highest) }));
    svg.append(svgElement("text", { class: "tick", x: left - 6, y: y(fraction * highest) + 3, "text-anchor": "end" },
      `${fraction * 100}%`));
  }
  const labels = [];
  for (const i of inRange) {
    const names = matched.get(i);
    const ion = names ? names[0][0] : "";
    const line = svgElement("line", { class: names ? `peak matched ${ion}` : "peak", x1: x(masses[i]), x2: x(masses[i]),
      y1: H - bottom, y2: y(intensities[i]) });
    line.append(svgElement("title", {}, `${masses[i].toFixed(4)} Da, ${intensityText(intensities[i])} of the highest peak${names ? ", " + names.join(", ") : ""}`));
    svg.append(line);
    if (names) {
      // Names read upwards from just above the peak; one that would cover an
      // earlier one is left to the tooltip (zoom in to see it).
      const text = names.join("/");
      const px = x(masses[i]) + 3;
      const bottomY = Math.max(top + 6.5 * text.length, y(intensities[i]) - 4);
      const box = { left: px - 9, right: px + 1, top: bottomY - 6.5 * text.length, bottom: bottomY };
      if (!labels.some((b) => b.right > box.left && b.left < box.right && b.top < box.bottom && b.bottom > box.top)) {
        labels.push(box);
        svg.append(svgElement("text", { class: `ion-label ${ion}`, x: px, y: bottomY,
          transform: `rotate(-90 ${px} ${bottomY})` }, text));
      }
    }
  }
  // Drag across the plot to zoom on that mass range.
  let start = null;
  let brush = null;
  const massAt = (event) => {
    const box = svg.getBoundingClientRect();
    const px = (event.clientX - box.left) / box.width * W;
    return range[0] + (px - left) / (W - left - right) * (range[1] - range[0]);
  };
  svg.addEventListener("pointerdown", (event) => {
    start = massAt(event);
    brush = svgElement("rect", { class: "brush", x: x(start), y: top, width: 0, height: H - top - bottom });
    svg.append(brush);
    svg.setPointerCapture(event.pointerId);
  });
  svg.addEventListener("pointermove", (event) => {
    if (start === null) return;
    const now = massAt(event);
    brush.setAttribute("x", x(Math.min(start, now)));
    brush.setAttribute("width", Math.abs(x(now) - x(start)));
  });
  svg.addEventListener("pointerup", (event) => {
    if (start === null) return;
    const end = massAt(event);
    const from = Math.max(range[0], Math.min(start, end));
    const to = Math.min(range[1], Math.max(start, end));
    start = null;
    brush.remove();
    if (to - from > (range[1] - range[0]) / 200) onZoom([from, to]);
  });
  return svg;
}

function fullRange(id) {
  const masses = id.peak_masses;
  const highest = masses.length > 0 ? masses[masses.length - 1] : id.precursor_mass;
  return [0, Math.ceil(Math.max(highest, 1) * 1.03)];
}

function renderSpectrumSection(id, section) {
  section.innerHTML = `<h2>Annotated spectrum</h2>
<div class="controls"><label>From <input type="number" id="zoom-from" step="any"> Da</label>
<label>to <input type="number" id="zoom-to" step="any"> Da</label><button id="zoom-apply">Zoom</button>
<button id="zoom-reset">Whole spectrum</button><span class="hint">or drag across the plot</span></div><div class="plot"></div>
<div class="legend"><span class="c">c ions</span><span class="z">z ions</span><span class="other">peaks not explained</span></div>`;
  const from = section.querySelector("#zoom-from");
  const to = section.querySelector("#zoom-to");
  const plot = section.querySelector(".plot");
  const show = (range) => {
    from.value = range[0].toFixed(2);
    to.value = range[1].toFixed(2);
    plot.replaceChildren(drawSpectrum(id, range, show));
  };
  section.querySelector("#zoom-apply").addEventListener("click", () => {
    const a = Number(from.value), b = Number(to.value);
    if (Number.isFinite(a) && Number.isFinite(b) && b > a) show([a, b]);
  });
  section.querySelector("#zoom-reset").addEventListener("click", () => show(fullRange(id)));
  show(fullRange(id));
}

function renderIdentification(container, order, detail) {
  const data = state.data;
  const id = { ...data.identifications[order], ...detail };
  const protein = data.proteins[id.protein];
  const nav = element("div", { class: "nav" });
  nav.innerHTML = `<a href="#">\u2190 All identifications</a>` +
    (order > 0 ? `<a href="#id=${order - 1}">Previous spectrum</a>` : "") +
    (order + 1 < data.identifications.length ? `<a href="#id=${order + 1}">Next spectrum</a>` : "");
  container.append(nav);

  const head = element("section", { id: "identification" });
  head.append(element("h1", {}, `Spectrum ${id.spectrum}${id.scans ? ` (scan ${id.scans})` : ""}: ${protein.accession}`));
  head.append(element("p", {}, protein.description + (protein.other_proteins ? ` (same sequence: ${protein.other_proteins})` : "")));
  head.insertAdjacentHTML("beforeend", `<p>${statusBadge(id)}</p>`);
  head.append(element("div", { class: "proforma" }, id.proteoform));
  head.append(summaryList([
    ["Residues", `${id.first}\u2013${id.last}`],
    ["N-terminal form", id.n_term],
    ["Matched fragments", String(id.score)],
    ["E-value", id.e_value],
    ["q-value", id.q_value],
    ["Precursor mass", `${fixed(id.precursor_mass, 4)} Da`],
    ["Proteoform mass", `${fixed(id.proteoform_mass, 4)} Da`],
    ["Precursor error", id.error_ppm === null ? "NA (an unexplained shift takes it up)" : `${fixed(id.error_ppm, 2)} ppm`],
    ["Precursor isotope", String(id.isotope_shift)],
    ["Known PTMs", id.known_shifts || "none"],
    ["Unexplained shifts", id.unexplained_shifts || "none"],
    ["Peaks", String(id.peak_masses.length)],
  ], "numbers"));
  container.append(head);

  const mapSection = element("section", { id: "fragment-map" });
  mapSection.append(element("h2", {}, "Fragment map"));
  mapSection.append(drawFragmentMap(id.map));
  mapSection.insertAdjacentHTML("beforeend", `<div class="legend"><span class="c">c ion: cleavage marked above, hooked to the N-terminal side</span>
<span class="z">z ion: cleavage marked below, hooked to the C-terminal side</span><span class="known">known PTM</span>
<span class="unexplained">unexplained shift (anywhere on the shaded residues)</span><span class="n_terminal">N-terminal acetylation</span></div>`);
  container.append(mapSection);

  const spectrumSection = element("section", { id: "spectrum" });
  container.append(spectrumSection);
  renderSpectrumSection(id, spectrumSection);

  const fragments = element("section", { id: "fragments" });
  fragments.innerHTML = `<h2>Matched fragments (${id.fragments.length})</h2>
<p class="hint">By cleavage, from the N-terminus; the error is (observed \u2212 theoretical) / theoretical.</p>
<table id="fragment-table"><thead><tr><th>Ion</th><th>Cleavage after</th>
<th class="num">Theoretical mass</th><th class="num">Observed mass</th><th class="num">Error (ppm)</th><th class="num">Intensity (of the highest)</th></tr></thead><tbody>` +
    id.fragments.map(([ion, number, peak, theoretical, observed, ppm, after]) =>
      `<tr><td>${ion}${number}</td><td>${after}</td><td class="num">${fixed(theoretical, 4)}</td><td class="num">${fixed(observed, 4)}</td>` +
      `<td class="num">${fixed(ppm, 2)}</td><td class="num">${intensityText(id.peak_intensities[peak])}</td></tr>`).join("") + "</tbody></table>";
  container.append(fragments);
}

// ---- Views ------------------------------------------------------------------

let routing = 0;  // the latest view asked for; an older one still unpacking is dropped

async function route() {
  const asked = ++routing;
  const app = document.getElementById("app");
  const match = /^#id=(\d+)$/.exec(location.hash);
  const order = match ? Number(match[1]) : -1;
  if (order >= 0 && order < state.data.identifications.length) {
    const detail = await detailOf(order);
    if (asked !== routing) return;
    app.replaceChildren();
    renderIdentification(app, order, detail);
    document.body.dataset.view = "identification";
  } else {
    app.replaceChildren();
    renderOverview(app);
    document.body.dataset.view = "overview";
  }
  window.scrollTo(0, 0);
}

function showError(error) {
  const app = document.getElementById("app");
  app.replaceChildren(element("p", { class: "error" }, `This identification cannot be shown (${error}).`));
  throw error;
}

async function main() {
  try {
    state.data = await readData();
  } catch (error) {
    document.getElementById("status").textContent =
      `The report's data cannot be read in this browser (${error}). prsms.tsv and proteoforms.tsv hold the same results.`;
    document.getElementById("status").className = "error";
    throw error;
  }
  state.data.identifications.forEach((id, order) => { id.order = order; });
  window.reportFdr = () => state.data.run.fdr;
  window.addEventListener("hashchange", () => route().catch(showError));
  await route();
  document.body.dataset.loadMs = Math.round(performance.now());
  document.body.dataset.ready = "true";
}

main();
