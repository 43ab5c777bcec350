/*
 * Assembles the report as a single HTML text. reportPage gets the data from reportData and packs
 * the overview and each detail chunk, pageWithData wraps the chunks in script elements, and filled
 * puts everything into the template. Only the title is escaped on the way, so the other values
 * must already be fit for the place they go to.
 */
#include "output/report/report_page.h"

#include <stdexcept>
#include <string_view>

#include "output/report/packed_data.h"
#include "output/report/report_assets.h"

namespace tessaline::report {
namespace {

// The template with each {{name}} replaced; every placeholder appears once.
std::string filled(std::string_view page, const std::vector<std::pair<std::string_view, std::string_view>>& values) {
  std::string out;
  std::size_t at = 0;
  while (true) {
    // For "a{{x}}b", open is 1 and close is 4, so the name is "x" and the search resumes at 6. An
    // opening without a closing ends the loop, and the rest is copied as it is.
    const std::size_t open = page.find("{{", at);
    if (open == std::string_view::npos) break;
    const std::size_t close = page.find("}}", open);
    if (close == std::string_view::npos) break;
    const std::string_view name = page.substr(open + 2, close - open - 2);
    out.append(page.substr(at, open - at));
    bool found = false;
    for (const auto& [key, value] : values) {
      if (key == name) {
        out.append(value);
        found = true;
      }
    }
    // An unknown name stays in the page with its braces.
    if (!found) out.append(page.substr(open, close + 2 - open));
    // The search goes on in the template, not in the inserted value, so braces inside a value are
    // never expanded.
    at = close + 2;
  }
  out.append(page.substr(at));
  return out;
}

}  // namespace

// Works in one pass over the input, so the '&' of an entity just written is not escaped again.
std::string htmlEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Expects overview and details in packed form: base64 has no '<' that could close a script element
// early. data-chunk carries each chunk's index in details.
std::string pageWithData(const std::string& title, const std::string& overview,
                         const std::vector<std::string>& details) {
  std::string chunks;
  for (std::size_t i = 0; i < details.size(); ++i) {
    chunks += "<script type=\"application/octet-stream\" class=\"report-details\" data-chunk=\"" + std::to_string(i) +
              "\">\n" + details[i] + "\n</script>\n";
  }
  // The list holds views, one into the temporary escaped title, which lives until filled has
  // returned its own string.
  return filled(assets::PAGE_HTML, {{"title", htmlEscaped(title)},
                                    {"style", assets::PAGE_CSS},
                                    {"data", overview},
                                    {"details", chunks},
                                    {"script", assets::PAGE_JS}});
}

std::string reportPage(const search::ResultContext& context, const std::vector<search::SpectrumResult>& results,
                       const ReportRun& run) {
  const ReportData data = reportData(context, results, run);
  std::vector<std::string> details;
  details.reserve(data.details.size());
  // Each chunk is compressed by itself, so it can be unpacked without the others.
  for (const std::string& chunk : data.details) details.push_back(packedData(chunk));
  return pageWithData("Tessaline report: " + run.spectraFile, packedData(data.overview), details);
}

}  // namespace tessaline::report
