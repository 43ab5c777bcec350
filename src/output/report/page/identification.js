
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
  mapSection.append(drawFragmentMap(id.map));
  mapSection.insertAdjacentHTML("beforeend", `<div class="legend">${ionsOf(id).map((ion) => `<span class="${ion.css}">${ion.label} ion: cleavage marked ${ion.suffix ? "below, hooked to the C-terminal side" : "above, hooked to the N-terminal side"}</span>`).join("\n")}
<span class="known">known PTM</span>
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
      `<tr><td>${ion.label}${number}</td><td>${after}</td><td class="num">${fixed(theoretical, 4)}</td><td class="num">${fixed(observed, 4)}</td>` +
      `<td class="num">${fixed(ppm, 2)}</td><td class="num">${intensityText(id.peak_intensities[peak])}</td></tr>`).join("") + "</tbody></table>";
  container.append(fragments);
}
