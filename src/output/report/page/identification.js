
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
    ["Run", id.file || "not given"],
    ["Retention time", id.retention_time || "not given"],
    ["Activation", id.activation],
    ["Precursor charge and m/z", id.precursor_charge || id.precursor_mz
      ? `${id.precursor_charge || "?"}+ at ${id.precursor_mz || "?"}` : "not given"],
    ["Residues", `${id.first}\u2013${id.last}`],
    ["N-terminal form", id.n_term],
    ["Matched fragments", String(id.score)],
    ["E-value", id.e_value],
    ["q-value", id.q_value],
    ["Best target E-value", id.best_target_e_value || "none aligned"],
    ["Best decoy E-value", id.best_decoy_e_value || "none aligned"],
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
  mapSection.append(drawFragmentMap(id.map, id.sites));
  const weighed = id.map.spans.some((span) => span[4] >= 0);
  mapSection.insertAdjacentHTML("beforeend", `<div class="legend">${ionsOf(id).map((ion) => `<span class="${ion.css}">${ion.label} ion: cleavage marked ${ion.suffix ? "below, hooked to the C-terminal side" : "above, hooked to the N-terminal side"}</span>`).join("\n")}
<span class="known">known PTM</span>
<span class="unexplained">unexplained shift (anywhere on the shaded residues)</span><span class="n_terminal">N-terminal acetylation</span>${weighed
  ? '<span class="site-mark">candidate site: the deeper, the likelier; its probability above it, the most probable outlined</span>' +
    '<span class="site-cut">dashed: site-determining fragment</span>' : ""}</div>`);
  container.append(mapSection);
  if (id.sites.length > 0) container.append(sitesSection(id));

  const spectrumSection = element("section", { id: "spectrum" });
  container.append(spectrumSection);
  renderSpectrumSection(id, spectrumSection);

  const fragments = element("section", { id: "fragments" });
  fragments.innerHTML = `<h2>Matched fragments (${id.fragments.length})</h2>
<p class="hint">By cleavage, from the N-terminus; the error is (observed \u2212 theoretical) / theoretical.</p>
<table id="fragment-table"><thead><tr><th>Ion</th><th>Cleavage after</th>
${FRAGMENT_COLUMNS}</tr></thead><tbody>${id.fragments.map((fragment) => fragmentRow(id, fragment)).join("")}</tbody></table>`;
  container.append(fragments);
}

const FRAGMENT_COLUMNS = `<th class="num">Theoretical mass</th><th class="num">Observed mass</th><th class="num">Error (ppm)</th>
<th class="num">Intensity (of the highest)</th>`;

function fragmentRow(id, [ion, number, peak, theoretical, observed, ppm, after]) {
  return `<tr><td>${ion.label}${number}</td><td>${after}</td><td class="num">${fixed(theoretical, 4)}</td><td class="num">${fixed(observed, 4)}</td>` +
    `<td class="num">${fixed(ppm, 2)}</td><td class="num">${intensityText(id.peak_intensities[peak])}</td></tr>`;
}

const SHORT_EVIDENCE = 8;

// How many placements a group's sites were weighed over, and the fragments
// that tell the most probable one from the others.
function siteEvidenceHtml(id, group) {
  if (group.placements === 1) return '<p class="hint">The only placement its range allows.</p>';
  const weighed = `<p class="hint">${group.placements} placements weighed`;
  if (group.evidence.length === 0) return `${weighed}; no matched fragment tells them apart.</p>`;
  // A long list starts folded, so the groups after it stay in sight.
  return `${weighed}.</p><details class="site-evidence"${group.evidence.length <= SHORT_EVIDENCE ? " open" : ""}>` +
    `<summary>Site-determining fragments (${group.evidence.length})</summary><table class="site-evidence">` +
    `<thead><tr><th>Ion</th><th>Cleavage after</th>${FRAGMENT_COLUMNS}</tr></thead>` +
    `<tbody>${group.evidence.map((fragment) => fragmentRow(id, fragment)).join("")}</tbody></table></details>`;
}

// One site group: its candidate residues, the likeliest first, and the
// fragments that tell its placements apart; or, when they were too many to
// weigh, its range.
function siteGroupHtml(id, group) {
  const range = group.first === group.last ? `residue ${id.first + group.first}`
    : `residues ${id.first + group.first}\u2013${id.first + group.last}`;
  const title = `<h3><span class="site-kind ${group.kind}">${escapeHtml(group.name)}</span>` +
    `${group.units > 1 ? ` \u00d7${group.units}` : ""} on ${range}</h3>`;
  if (group.sites.length === 0) {
    return `${title}<p class="hint">Too many placements to weigh: anywhere on the shaded residues.</p>`;
  }
  const ranked = [...group.sites].sort((a, b) => Number(b.probability) - Number(a.probability) || a.place - b.place);
  const sites = ranked.map((site) => `<li class="site${site.best ? " best" : ""}" data-residue="${site.residue}">` +
    `${site.residue} <span class="probability">${site.probability}</span></li>`).join("");
  return `${title}<ul class="sites">${sites}</ul>${siteEvidenceHtml(id, group)}`;
}

function sitesSection(id) {
  const section = element("section", { id: "sites" });
  section.innerHTML = `<h2>Modification sites</h2>
<p class="hint">Each modification's candidate residues, the likeliest first, with the probability that it sits there (they sum to its count), from the matched fragments that tell its placements apart: the site-determining fragments of the most probable one, dashed in the map and the spectrum. The most probable residue is bold here and outlined in the map; on a tie, none is.</p>` +
    id.sites.map((group) => `<div class="site-group" data-first="${id.first + group.first}" data-last="${id.first + group.last}">` +
      `${siteGroupHtml(id, group)}</div>`).join("");
  return section;
}
