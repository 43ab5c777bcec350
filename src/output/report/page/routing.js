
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
  window.reportCutOff = () => state.data.run.cut_off;
  window.addEventListener("hashchange", () => route().catch(showError));
  await route();
  document.body.dataset.loadMs = Math.round(performance.now());
  document.body.dataset.ready = "true";
}

main();
