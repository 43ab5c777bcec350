// The proteoforms of a study: the identifications of all its runs grouped as
// one run's are (proteoform_groups.h), with q-values over the study, each
// supporting spectrum named by its run's folder: "wt1:12,mutant2:7".
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "output/result_tables.h"
#include "shard/run_merge.h"

namespace tessaline::search {

// `folders`: each run's folder name in the study, in the order of `runs`.
// `context.spectra` is not read: the runs' own spectra are.
void writeStudyProteoformTable(const std::vector<shard::MergedRun>& runs, const std::vector<std::string>& folders,
                               const ResultContext& context, std::ostream& out);

}  // namespace tessaline::search
