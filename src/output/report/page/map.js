
// ---- One identification -----------------------------------------------------

const MAP = { cell: 24, left: 56, laneHeight: 15, siteLaneHeight: 26, markHeight: 11, letterHeight: 20, gap: 12 };

// A probability as a mark small enough for a residue's width: "0.884" as ".884".
function shortProbability(text) {
  return text.replace(/^0\./, ".");
}

// The site-determining fragments of every group, each once (the groups of
// one shift share theirs): [ion, number, cut place, peak].
function siteCleavages(groups) {
  const seen = new Map();
  for (const group of groups) {
    for (const [ion, number, peak, , , , , position] of group.evidence) {
      seen.set(`${ion.label}${number} ${peak}`, [ion, number, position, peak]);
    }
  }
  return [...seen.values()];
}

// A cleavage mark after the residue at (row, column): c above, hooked towards
// the N-terminus; z below, hooked towards the C-terminus.
function cleavagePath(geometry, row, column, ion, className, title) {
  const x = MAP.left + (column + 1) * MAP.cell;
  const top = geometry.letterTop(row);
  const d = ion.suffix
    ? `M${x} ${top + MAP.letterHeight - 6} V${top + MAP.letterHeight + MAP.markHeight - 3} H${x + 7}`
    : `M${x} ${top + 6} V${top - MAP.markHeight + 3} H${x - 7}`;
  const path = svgElement("path", { class: `${className} ${ion.css}`, d });
  path.append(svgElement("title", {}, title));
  return path;
}

// The candidate residues of the span's site group: each shaded as deep as it
// is likely, its probability in the span's lane, the most probable outlined.
function drawSites(svg, map, span, group, lane, geometry) {
  const [kind] = span;
  for (const site of group.sites) {
    const row = Math.floor(site.place / map.row_length);
    const x = MAP.left + (site.place % map.row_length) * MAP.cell;
    const title = `${site.residue}: ${group.name}, probability ${site.probability}${site.best ? " (most probable)" : ""}`;
    const shade = svgElement("rect", { class: `site ${kind}${site.best ? " best" : ""}`, x: x + 1,
      y: geometry.letterTop(row) - 2, width: MAP.cell - 2, height: MAP.letterHeight + 4, rx: 3,
      "fill-opacity": (0.08 + 0.5 * Number(site.probability)).toFixed(3), "data-residue": site.residue });
    shade.append(svgElement("title", {}, title));
    const label = svgElement("text", { class: `site-probability${site.best ? " best" : ""}`, x: x + MAP.cell / 2,
      y: geometry.laneTop(row, lane) + MAP.siteLaneHeight - 3, "data-residue": site.residue },
      shortProbability(site.probability));
    label.append(svgElement("title", {}, title));
    svg.append(shade, label);
  }
}

// Draws the layout computed by the tool: rows of residues, one mark per
// matched cleavage, modifications with a labelled bar in their lane, shaded
// over their residues, or, when their sites were weighed, over their
// candidate residues with the probability of each; the site-determining
// fragments as dashed marks.
function drawFragmentMap(map, groups) {
  const laneHeight = map.spans.some((span) => span[4] >= 0) ? MAP.siteLaneHeight : MAP.laneHeight;
  const lanesHeight = map.lanes * laneHeight;
  const rowHeight = lanesHeight + MAP.markHeight * 2 + MAP.letterHeight + MAP.gap;
  const width = MAP.left + map.row_length * MAP.cell + 16;
  const height = map.rows.length * rowHeight + 4;
  const svg = svgElement("svg", { class: "fragment-map", viewBox: `0 0 ${width} ${height}`, width, height,
    role: "img", "aria-label": "Fragment map" });
  const geometry = {
    letterTop: (row) => row * rowHeight + lanesHeight + MAP.markHeight,
    laneTop: (row, lane) => row * rowHeight + (map.lanes - 1 - lane) * laneHeight,
  };
  for (const [spanIndex, row, first, last, lane, labelled] of map.segments) {
    const [kind, label, , , group] = map.spans[spanIndex];
    const x = MAP.left + first * MAP.cell;
    const w = (last - first + 1) * MAP.cell;
    if (group < 0) {
      svg.append(svgElement("rect", { class: `shade ${kind}`, x, y: geometry.letterTop(row) - 2, width: w, height: MAP.letterHeight + 4, rx: 3 }));
    }
    const barY = geometry.laneTop(row, lane) + MAP.laneHeight - 4;
    svg.append(svgElement("rect", { class: `span-bar ${kind}`, x: x + 1, y: barY, width: w - 2, height: 3 }));
    if (labelled) svg.append(svgElement("text", { class: `span-label ${kind}`, x: x + 2, y: barY - 2 }, label));
  }
  map.spans.forEach((span, spanIndex) => {
    const segment = map.segments.find((s) => s[0] === spanIndex);
    if (span[4] >= 0 && segment) drawSites(svg, map, span, groups[span[4]], segment[4], geometry);
  });
  map.rows.forEach(([number, residues], row) => {
    const baseline = geometry.letterTop(row) + MAP.letterHeight - 5;
    svg.append(svgElement("text", { class: "row-number", x: MAP.left - 10, y: baseline }, String(number)));
    for (let column = 0; column < residues.length; column++) {
      svg.append(svgElement("text", { class: "residue", x: MAP.left + column * MAP.cell + MAP.cell / 2, y: baseline }, residues[column]));
    }
  });
  for (const [row, column, ion, number] of map.cleavages) {
    svg.append(cleavagePath(geometry, row, column, ion, "cleavage", `${ion.label}${number}`));
  }
  for (const [ion, number, position] of siteCleavages(groups)) {
    const cell = position - 1;
    svg.append(cleavagePath(geometry, Math.floor(cell / map.row_length), cell % map.row_length, ion, "site-cleavage",
      `${ion.label}${number}: site-determining`));
  }
  return svg;
}
