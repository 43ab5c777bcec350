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
