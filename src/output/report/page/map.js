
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
    const d = ion.suffix
      ? `M${x} ${top + MAP.letterHeight - 6} V${top + MAP.letterHeight + MAP.markHeight - 3} H${x + 7}`
      : `M${x} ${top + 6} V${top - MAP.markHeight + 3} H${x - 7}`;
    const path = svgElement("path", { class: `cleavage ${ion.css}`, d });
    path.append(svgElement("title", {}, `${ion.label}${number}`));
    svg.append(path);
  }
  return svg;
}
