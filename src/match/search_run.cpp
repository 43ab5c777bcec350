/*
 * Shares the spectra of a run among a pool of threads, the caller's among them. searchAll hands
 * one loop to runOnThreads; each thread running it draws indices from an atomic counter and writes
 * only the result slot of the index it drew, so the slots need no lock. The progress count and the
 * first failure are guarded by one mutex, and the failure is rethrown once the threads are joined.
 */
#include "match/search_run.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace tessaline::search {

unsigned runOnThreads(unsigned wanted, const std::function<void()>& work) {
  std::vector<std::thread> pool;
  // A wanted of 0 would wrap in the unsigned subtraction; it acts as 1, the caller alone.
  pool.reserve(wanted > 0 ? wanted - 1 : 0);
  for (unsigned t = 1; t < wanted; ++t) {
    // No more threads to be had: the work goes on with those started.
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    } catch (const std::bad_alloc&) {
      break;
    }
  }
  const auto joinAll = [&pool] {
    for (std::thread& thread : pool) thread.join();
  };
  try {
    work();
  } catch (...) {
    // Destroying a joinable std::thread ends the program, so the pool is joined before the
    // exception leaves.
    joinAll();
    throw;
  }
  joinAll();
  return static_cast<unsigned>(pool.size()) + 1;
}

std::vector<SpectrumResult> searchAll(const SpectrumSearch& search, const std::vector<SearchSpectrum>& spectra,
                                      unsigned threads, const ProgressCallback& progress, unsigned* threadsRun) {
  std::vector<SpectrumResult> results(spectra.size());
  std::atomic<std::size_t> next{0};
  std::size_t done = 0;
  std::mutex progressLock;
  std::exception_ptr failure;
  auto work = [&] {
    FilterScratch scratch;
    try {
      for (std::size_t i = next++; i < spectra.size(); i = next++) {
        // A spectrum that cannot be searched (an alignment too large for the
        // memory left, say) loses its answer, not the run.
        try {
          results[i] = search.run(spectra[i], scratch);
        } catch (const std::bad_alloc&) {
          results[i] = SpectrumResult{};
          results[i].problem = "not enough memory";
        } catch (const std::runtime_error& error) {
          results[i] = SpectrumResult{};
          results[i].problem = error.what();
        }
        const std::lock_guard<std::mutex> lock(progressLock);
        ++done;
        if (progress) progress(done);
      }
    } catch (...) {
      // An exception from progress releases the lock as it leaves the loop, so it can be taken
      // again here.
      const std::lock_guard<std::mutex> lock(progressLock);
      if (!failure) failure = std::current_exception();
      // Makes the other threads stop after the spectrum they hold.
      next = spectra.size();
    }
  };
  const unsigned ran = runOnThreads(threads, work);
  if (threadsRun != nullptr) *threadsRun = ran;
  if (failure) std::rethrow_exception(failure);
  return results;
}

}  // namespace tessaline::search
