/*
 * Builds the report's data in two forms: one JSON overview and chunks of binary detail records. A
 * first pass over the results numbers the hits and their proteins; the JSON then lists run,
 * proteins, identifications and proteoforms, which refer to each other by those numbers. Results
 * without a hit are skipped in both passes, and the numbers hold only while both skip the same
 * ones and keep the same order. Each identification's detail record is appended in the same round
 * as its JSON entry.
 */
#include "output/report/report_data.h"

#include <map>

#include "confidence/identified.h"
#include "output/proforma.h"
#include "output/proteoform_groups.h"
#include "output/report/byte_record.h"
#include "output/report/identification_detail.h"
#include "output/report/identification_map.h"
#include "output/report/json_writer.h"
#include "output/run_counts.h"
#include "output/summary_text.h"
#include "output/value_text.h"

namespace tessaline::report {
namespace {

using search::Identification;
using search::SearchProtein;
using search::SearchSpectrum;
using search::SpectrumResult;

std::string fixedModsText(const std::vector<search::FixedModification>& fixed) {
  std::string text;
  for (const search::FixedModification& mod : fixed) {
    if (!text.empty()) text += ", ";
    // A modification without a name shows its mass instead, as in "Carbamidomethyl@C, +15.995@M".
    text += mod.name.empty() ? search::signedMass(mod.mass) : mod.name;
    text += '@';
    text += mod.residue;
  }
  return text;
}

void writeRun(JsonWriter& json, const search::ResultContext& context, const std::vector<SpectrumResult>& results,
              const ReportRun& run) {
  // Hits, identifications and decoys are counted from the results; the numbers read, skipped and
  // searched can't be derived from them and come from the caller.
  const search::RunCounts counts = search::countRun(results, context.proteins, context.cutOff);
  std::string forms;
  for (const search::NTermForm form : context.settings.nTermForms) {
    if (!forms.empty()) forms += ',';
    forms += nameOf(form);
  }
  json.key("run").beginObject();
  json.key("version").string(run.version);
  json.key("spectra_file").string(run.spectraFile);
  json.key("database_file").string(run.databaseFile);
  json.key("ptm_file").string(run.ptmFile);
  json.key("searched_ptms").string(search::ptmNames(context.ptms));
  json.key("spectra_read").integer(static_cast<std::int64_t>(run.spectraRead));
  json.key("spectra_skipped").integer(static_cast<std::int64_t>(run.spectraSkipped));
  json.key("spectra_with_hit").integer(static_cast<std::int64_t>(counts.hits));
  json.key("proteins_read").integer(static_cast<std::int64_t>(run.proteinsRead));
  json.key("proteins_skipped").integer(static_cast<std::int64_t>(run.proteinsSkipped));
  json.key("proteins_searched").integer(static_cast<std::int64_t>(run.proteinsSearched));
  json.key("identified").integer(static_cast<std::int64_t>(counts.identified));
  json.key("decoys_above").integer(static_cast<std::int64_t>(counts.decoysAbove));
  json.key("fdr").string(search::qValueText(context.cutOff.fdr));
  json.key("cut_off").string(search::cutOffText(context.cutOff));
  json.key("small_run").string(search::smallRunSentence(context.cutOff));
  json.key("ppm").number(context.settings.ppm, 2);
  json.key("max_specific").integer(context.settings.maxKnown);
  json.key("max_general").integer(context.settings.maxUnexplained);
  json.key("n_term_forms").string(forms);
  json.key("fixed_modifications").string(fixedModsText(context.settings.fixedMods));
  json.endObject();
}

void writeIdentification(JsonWriter& json, const search::ResultContext& context, const SpectrumResult& result,
                         std::size_t proteinRef) {
  // The result must have a hit; reportData skips those without one before calling.
  const Identification& id = *result.best;
  const SearchSpectrum& spectrum = context.spectra[id.spectrum];
  const SearchProtein& protein = context.proteins[id.protein];
  // The isotope offset is taken off before the mass error is worked out, or a hit with an isotope
  // shift of 1 would show one whole spacing as error.
  const double corrected = id.precursorMass - id.isotopeShift * search::ISOTOPE_SPACING;
  json.beginObject();
  json.key("spectrum").string(spectrum.id);
  json.key("scans").string(spectrum.scans);
  // Stands in when the spectrum has no details for this precursor. It is a named local so that the
  // reference below stays valid to the end of the function.
  const search::PrecursorDetails none;
  const search::PrecursorDetails& details =
      id.precursor < spectrum.precursorDetails.size() ? spectrum.precursorDetails[id.precursor] : none;
  json.key("file").string(spectrum.file);
  json.key("retention_time").string(spectrum.retentionTime);
  json.key("activation").string(search::activationName(spectrum.activation));
  json.key("ions").beginArray();
  // The same ids that the detail record folds into its ion codes, so both have to be read with one
  // numbering.
  for (const search::Ion ion : search::ionsOf(spectrum.activation)) json.integer(static_cast<std::int64_t>(ion));
  json.endArray();
  json.key("precursor_charge").string(details.charge);
  json.key("precursor_mz").string(details.mz);
  // The place in the JSON's protein list, not id.protein, which indexes the whole database.
  json.key("protein").integer(static_cast<std::int64_t>(proteinRef));
  json.key("first").integer(id.firstResidue);
  json.key("last").integer(id.lastResidue);
  json.key("proteoform").string(search::proformaOf(id, protein, context.ptms, context.settings.fixedMods));
  json.key("score").integer(id.score);
  json.key("e_value").string(search::eValueText(id.log10EValue));
  // The logarithm goes along as a number because it keeps its order where the E-value itself would
  // underflow: 1e-350 is zero as a double.
  json.key("log10_e").number(id.log10EValue, 4);
  json.key("q_value").string(search::qValueText(result.qValue));
  json.key("q").number(result.qValue, 8);
  json.key("best_target_e_value").string(search::optionalEValueText(result.bestTargetLog10EValue));
  json.key("best_decoy_e_value").string(search::optionalEValueText(result.bestDecoyLog10EValue));
  // The list holds decoys and hits that miss the cut-off as well; this flag tells them apart.
  json.key("identified").boolean(search::identified(result, context.proteins, context.cutOff));
  json.key("precursor_mass").number(id.precursorMass, 4);
  json.key("proteoform_mass").number(id.proteoformMass, 4);
  // The key is written once, and either branch must follow it with exactly one value. A corrected
  // mass of 10,000.05 against 10,000.00 gives 5.00 ppm; with an unexplained shift the error is
  // null.
  json.key("error_ppm");
  if (id.unexplainedShifts > 0) {
    json.null();
  } else {
    json.number((corrected - id.proteoformMass) / id.proteoformMass * 1e6, 2);
  }
  json.key("isotope_shift").integer(id.isotopeShift);
  json.key("specific").integer(id.knownUnits);
  json.key("general").integer(id.unexplainedShifts);
  json.key("n_term").string(nameOf(id.nTermForm));
  json.key("known_shifts").string(search::knownShiftsText(id, context.ptms));
  json.key("unexplained_shifts").string(search::unexplainedShiftsText(id));
  json.endObject();
}

}  // namespace

ReportData reportData(const search::ResultContext& context, const std::vector<SpectrumResult>& results,
                      const ReportRun& run) {
  // Proteins are listed once, in the order identifications first name them.
  std::map<std::uint32_t, std::size_t> proteinRefs;
  // Hits on proteins 7, 3 and 7 give the order 7, 3 and the references 7 to 0 and 3 to 1: emplace
  // leaves a known protein alone and reports false.
  std::vector<std::uint32_t> proteinOrder;
  // From a place in results to a place in the identification list: hit, none, hit gives 0 and 1
  // for the two hits. A result without a hit keeps a meaningless 0, which is never looked up,
  // since groups contain hits only.
  std::vector<std::size_t> idOfResult(results.size(), 0);
  std::size_t ids = 0;
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (!results[i].best) continue;
    idOfResult[i] = ids++;
    if (proteinRefs.emplace(results[i].best->protein, proteinOrder.size()).second) {
      proteinOrder.push_back(results[i].best->protein);
    }
  }

  ReportData data;
  // The writer appends straight to data.overview, so data has to stay in place until the last
  // endObject.
  JsonWriter json(data.overview);
  json.beginObject();
  writeRun(json, context, results, run);
  // Tells the reader where a record is: identification i is in chunk i / DETAIL_CHUNK, at place i
  // % DETAIL_CHUNK.
  json.key("detail_chunk").integer(static_cast<std::int64_t>(DETAIL_CHUNK));
  json.key("proteins").beginArray();
  // This order is what the protein references count by, so no protein may be left out or moved
  // here.
  for (const std::uint32_t index : proteinOrder) {
    const SearchProtein& protein = context.proteins[index];
    std::string others;
    for (const std::string& accession : protein.sameSequence) {
      if (!others.empty()) others += ',';
      others += accession;
    }
    json.beginObject();
    json.key("accession").string(protein.accession);
    json.key("description").string(protein.description);
    json.key("other_proteins").string(others);
    json.key("decoy").boolean(protein.decoy);
    json.key("sequence").string(protein.sequence);
    json.endObject();
  }
  json.endArray();
  json.key("identifications").beginArray();
  std::size_t written = 0;
  for (const SpectrumResult& result : results) {
    if (!result.best) continue;
    writeIdentification(json, context, result, proteinRefs.at(result.best->protein));
    // Opens a chunk before the first record and after every DETAIL_CHUNK records, and has to come
    // before back() is used. Without any hit there is no chunk at all. written counts hits, not
    // results, to stay in step with idOfResult.
    if (written++ % DETAIL_CHUNK == 0) data.details.emplace_back();
    // Made anew in each round, since the chunk it appends to can change.
    ByteWriter detail(data.details.back());
    const Identification& id = *result.best;
    const SearchProtein& protein = context.proteins[id.protein];
    appendIdentificationDetail(detail, id, context.spectra[id.spectrum], fragmentMapOf(id, protein, context.ptms),
                               context.ptms);
  }
  json.endArray();
  // Proteoforms as in proteoforms.tsv: numbered from 1, most significant
  // first; each names its identifications by their place in the list above.
  json.key("proteoforms").beginArray();
  // These come from grouping every hit, decoys included, while the loop below groups the
  // identified ones. The two groupings number their groups differently, so a q-value is looked up
  // by the result index of a group's best hit.
  const std::vector<double> proteoformQ = search::proteoformQValues(results, context.proteins, context.settings.ppm);
  for (const search::ProteoformGroup& group :
       search::groupProteoforms(results, context.proteins, context.cutOff, context.settings.ppm)) {
    json.beginObject();
    json.key("best").integer(static_cast<std::int64_t>(idOfResult[group.best]));
    json.key("q_value").string(search::qValueText(proteoformQ[group.best]));
    json.key("equivalent_proteins")
        .string(search::accessionList(search::equivalentAccessions(results[group.best], context.proteins)));
    json.key("members").beginArray();
    // The best hit is among the members too, and they ascend in the list because idOfResult rises
    // with the result index.
    for (const std::size_t member : group.members) json.integer(static_cast<std::int64_t>(idOfResult[member]));
    json.endArray();
    json.endObject();
  }
  json.endArray();
  json.endObject();
  return data;
}

}  // namespace tessaline::report
