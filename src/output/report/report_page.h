// report.html: one self-contained page (style, script and data inline, no
// network needed) that shows a run's identifications, each with its fragment
// map, annotated spectrum and matched fragments.
#pragma once

#include <string>
#include <vector>

#include "output/report/report_data.h"

namespace tessaline::report {

// The whole page. Throws std::runtime_error when the data cannot be packed.
std::string reportPage(const search::ResultContext& context, const std::vector<search::SpectrumResult>& results,
                       const ReportRun& run);

// The page around data already packed (see packed_data.h): the overview and
// each chunk of detail records.
std::string pageWithData(const std::string& title, const std::string& overview,
                         const std::vector<std::string>& details);

// Text made safe between HTML tags and in attribute values.
std::string htmlEscaped(const std::string& text);

}  // namespace tessaline::report
