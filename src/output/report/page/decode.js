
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
// Ion types by the ids the tool gives them: label, CSS class, and whether the
// ion holds the C-terminal side of its cut (marked below the residues). A
// record codes a number and a type as number * IONS.length + id.
const IONS = [
  { label: "c", css: "c", suffix: false },
  { label: "z", css: "z", suffix: true },
  { label: "b", css: "b", suffix: false },
  { label: "y", css: "y", suffix: true },
  { label: "a", css: "a", suffix: false },
  { label: "a.", css: "a-dot", suffix: false },
  { label: "x", css: "x", suffix: true },
  { label: "y-H", css: "y-h", suffix: true },
];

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

// The ion types the identification's spectrum was read as.
function ionsOf(id) {
  return id.ions.map((k) => IONS[k]);
}

// Matched fragments: [ion, number, peak, theoretical, observed, ppm, the
// residue the cut follows ("K20"), the cut's place (after this many residues)].
function readFragments(reader, id, protein, units) {
  const length = id.last - id.first + 1;
  const fragments = [];
  let peak = 0;
  for (let k = reader.unsigned(); k > 0; k--) {
    const value = reader.unsigned();
    const number = Math.floor(value / IONS.length);
    const ion = IONS[value % IONS.length];
    peak += reader.signed();
    const theoretical = (units[peak] - reader.signed()) / MASS_UNITS_PER_DALTON;
    const ppm = reader.signed() / 100;
    const position = ion.suffix ? length - number : number;
    const after = id.first + position - 1;
    fragments.push([ion, number, peak, theoretical, units[peak] / MASS_UNITS_PER_DALTON, ppm,
      protein.sequence[after - 1] + after, position]);
  }
  return fragments;
}

function readMap(reader, id, protein) {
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
    cell += Math.floor(value / IONS.length);
    const ion = IONS[value % IONS.length];
    const position = cell + 1;  // the cut after this many residues
    map.cleavages.push([Math.floor(cell / map.row_length), cell % map.row_length, ion, ion.suffix ? length - position : position]);
  }
  for (let k = reader.unsigned(); k > 0; k--) {
    const kind = SPAN_KINDS[reader.byte()];
    // kind, label, first, last, site group (-1: none, shaded whole)
    map.spans.push([kind, reader.text(), reader.unsigned(), reader.unsigned(), reader.unsigned() - 1]);
  }
  for (let k = reader.unsigned(); k > 0; k--) {
    map.segments.push([reader.unsigned(), reader.unsigned(), reader.unsigned(), reader.unsigned(), reader.unsigned(), reader.byte()]);
  }
  return map;
}

// Where each modification sits: its candidate residues (place in the
// proteoform, residue as "S12", probability as written, most probable or
// not) and the fragments that tell its placements apart.
function readSiteGroups(reader, id, protein, units) {
  const groups = [];
  for (let k = reader.unsigned(); k > 0; k--) {
    const group = { kind: SPAN_KINDS[reader.byte()], name: reader.text(), units: reader.unsigned(),
      first: reader.unsigned(), last: reader.unsigned(), placements: reader.unsigned(), sites: [] };
    let place = group.first;
    for (let s = reader.unsigned(); s > 0; s--) {
      place += reader.unsigned();
      const number = id.first + place;
      group.sites.push({ place, residue: protein.sequence[number - 1] + number, probability: reader.text(), best: reader.byte() === 1 });
    }
    group.evidence = readFragments(reader, id, protein, units);
    groups.push(group);
  }
  return groups;
}

// Peaks (masses in daltons, heights as fractions of the highest), the fragment
// map's layout, the matched fragments and the site groups of one identification.
function readDetail(reader, id, protein) {
  const peakCount = reader.unsigned();
  const units = new Array(peakCount);
  let unit = 0;
  for (let i = 0; i < peakCount; i++) units[i] = unit += reader.signed();
  const intensities = new Array(peakCount);
  for (let i = 0; i < peakCount; i++) intensities[i] = Math.pow(10, (reader.byte() - 255) / INTENSITY_LEVELS_PER_DECADE);
  const map = readMap(reader, id, protein);
  const fragments = readFragments(reader, id, protein, units);
  const sites = readSiteGroups(reader, id, protein, units);
  return { peak_masses: units.map((u) => u / MASS_UNITS_PER_DALTON), peak_intensities: intensities, map, fragments, sites };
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
