
// ---- Overview ---------------------------------------------------------------

function statusBadge(id) {
  const protein = state.data.proteins[id.protein];
  if (protein.decoy) return '<span class="badge decoy">decoy</span>';
  if (id.identified) return '<span class="badge identified">identified</span>';
  return '<span class="badge below" title="over the cut-off">not identified</span>';
}

// "q-value ≤ 0.01" or "E-value ≤ 0.01": what an identification passes.
function cutOffText() {
  return state.data.run.cut_off.replace("<=", "\u2264");
}

// An E-value as written ("1.00e-05"), for sorting; none sorts last.
function eValueOrder(text) {
  return text === "" ? Infinity : Number(text);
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
  { key: "target_e", title: "Best target E", value: (id) => eValueOrder(id.best_target_e_value),
    cell: (id) => id.best_target_e_value, className: "num" },
  { key: "decoy_e", title: "Best decoy E", value: (id) => eValueOrder(id.best_decoy_e_value),
    cell: (id) => id.best_decoy_e_value, className: "num" },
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
    `${run.identified} of ${run.spectra_read - run.spectra_skipped} spectra identified at ${cutOffText()} ` +
    `(${run.decoys_above} decoy${run.decoys_above === 1 ? "" : "s"} above the cut-off); ` +
    `${state.data.proteoforms.length} proteoform${state.data.proteoforms.length === 1 ? "" : "s"}.`));
  section.append(summaryList([
    ["Spectra file", run.spectra_file],
    ["Database", run.database_file],
    ["PTM file", run.ptm_file],
    ["Known PTMs searched", run.searched_ptms || "none"],
    ["Spectra", `${run.spectra_read} read, ${run.spectra_skipped} skipped, ${run.spectra_with_hit} with a hit`],
    ["Proteins", `${run.proteins_read} read, ${run.proteins_skipped} skipped, ${run.proteins_searched} searched with as many decoys`],
    ["Tolerance", `${run.ppm} ppm`],
    ["Known PTM units", `up to ${run.max_specific}`],
    ["Unexplained shifts", `up to ${run.max_general}`],
    ["N-terminal forms", run.n_term_forms.split(",").join(", ")],
    ["Fixed modifications", run.fixed_modifications || "none"],
    ["Cut-off", cutOffText()],
    ["Version", `tessaline-search ${run.version}`],
  ], "summary"));
  // A run too small for its FDR is cut by E-value, and says so. Otherwise,
  // with fewer hits than 1 / FDR, no q-value can reach the cut-off: q-values
  // count decoys + 1 against the targets.
  if (run.small_run) {
    section.append(element("p", { class: "hint small-run" }, run.small_run.replace("<=", "\u2264")));
  } else if (!run.cut_off.startsWith("E-value") && run.spectra_with_hit > 0 &&
             run.spectra_with_hit * Number(run.fdr) < 1) {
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
<p class="hint">Click a row to see its fragment map and annotated spectrum. "identified": a target hit at or under the cut-off; "not identified": a target hit over it; "decoy": a shuffled sequence won. The best target's and the best decoy's E-values show what each side scored, whichever won.</p>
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
      `No spectrum is identified at ${cutOffText()}, so no proteoform is listed.`));
    container.append(section);
    return;
  }
  section.insertAdjacentHTML("beforeend", `<p class="hint">Identifications that are one proteoform, most significant first (as in proteoforms.tsv). The proteoform q-value comes from the competition of target and decoy proteoforms, each by its best spectrum; equivalent proteins explain that spectrum as well. Click a row to open its best spectrum.</p>
<table id="proteoform-table"><thead><tr><th class="num">#</th><th>Protein</th><th>Proteoform</th><th class="num">Mass</th>
<th class="num">Spectra</th><th class="num">Best E-value</th><th class="num">q-value</th><th class="num">Proteoform q-value</th>
<th>Equivalent proteins</th><th>Description</th></tr></thead><tbody></tbody></table>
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
        `<td class="num">${form.q_value}</td><td>${escapeHtml(form.equivalent_proteins)}</td>` +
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
