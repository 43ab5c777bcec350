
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

// What each explained peak is: its ion names, the colour of its first ion,
// whether the alignment matched it and whether it tells a modification's
// placements apart.
function peakReadings(id) {
  const readings = new Map();
  const read = (ion, number, peak) => {
    if (!readings.has(peak)) readings.set(peak, { names: [], css: ion.css, matched: false, determining: false });
    readings.get(peak).names.push(`${ion.label}${number}`);
    return readings.get(peak);
  };
  for (const [ion, number, peak] of id.fragments) read(ion, number, peak).matched = true;
  for (const [ion, number, , peak] of siteCleavages(id.sites)) read(ion, number, peak).determining = true;
  return readings;
}

// The spectrum between two masses: every peak as a line, matched peaks in the
// colour of their ion with its name above them, site-determining ones dashed;
// drag across to zoom.
function drawSpectrum(id, range, onZoom) {
  const W = 960, H = 320, left = 56, right = 16, top = 30, bottom = 30;
  const svg = svgElement("svg", { class: "spectrum", viewBox: `0 0 ${W} ${H}`, width: W, height: H, role: "img",
    "aria-label": "Annotated spectrum" });
  const masses = id.peak_masses;
  const intensities = id.peak_intensities;
  const readings = peakReadings(id);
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
    const reading = readings.get(i);
    const kinds = reading ? `${reading.matched ? " matched" : ""}${reading.determining ? " site-evidence" : ""} ${reading.css}` : "";
    const line = svgElement("line", { class: `peak${kinds}`, x1: x(masses[i]), x2: x(masses[i]),
      y1: H - bottom, y2: y(intensities[i]) });
    line.append(svgElement("title", {}, `${masses[i].toFixed(4)} Da, ${intensityText(intensities[i])} of the highest peak` +
      `${reading ? ", " + reading.names.join(", ") : ""}${reading && reading.determining ? " (site-determining)" : ""}`));
    svg.append(line);
    if (reading) {
      // Names read upwards from just above the peak; one that would cover an
      // earlier one is left to the tooltip (zoom in to see it).
      const text = reading.names.join("/");
      const px = x(masses[i]) + 3;
      const bottomY = Math.max(top + 6.5 * text.length, y(intensities[i]) - 4);
      const box = { left: px - 9, right: px + 1, top: bottomY - 6.5 * text.length, bottom: bottomY };
      if (!labels.some((b) => b.right > box.left && b.left < box.right && b.top < box.bottom && b.bottom > box.top)) {
        labels.push(box);
        svg.append(svgElement("text", { class: `ion-label ${reading.css}${reading.determining ? " site-evidence" : ""}`, x: px, y: bottomY,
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
<div class="legend">${ionsOf(id).map((ion) => `<span class="${ion.css}">${ion.label} ions</span>`).join("")}<span class="other">peaks not explained</span>${
  id.sites.some((group) => group.evidence.length > 0) ? '<span class="site-cut">dashed: site-determining fragment</span>' : ""}</div>`;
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
