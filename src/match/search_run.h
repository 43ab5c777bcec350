// A whole run searched on several threads. Each thread takes the next spectrum
// and keeps its own scratch memory; results are kept by spectrum, so what is
// written never depends on the number of threads.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "core/search_spectrum.h"
#include "match/spectrum_search.h"

namespace tessaline::search {

// Called after each spectrum with how many are done; may be called from any
// thread, never from two at once.
using ProgressCallback = std::function<void(std::size_t done)>;

// Searches on `threads` threads, or on as many as the system could start
// (threads or memory running short), which `threadsRun` receives when given.
std::vector<SpectrumResult> searchAll(const SpectrumSearch& search, const std::vector<SearchSpectrum>& spectra,
                                      unsigned threads, const ProgressCallback& progress,
                                      unsigned* threadsRun = nullptr);

// Runs `work` on up to `wanted` threads, the calling one among them, and
// returns once every one is done: how many ran it. A thread the system
// cannot start is not an error: the work runs on those that did start (at
// least the calling thread).
unsigned runOnThreads(unsigned wanted, const std::function<void()>& work);

}  // namespace tessaline::search
