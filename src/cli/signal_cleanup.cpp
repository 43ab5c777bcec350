#include "cli/signal_cleanup.h"

#include <signal.h>

#include "common/file_set.h"

namespace tessaline::search {
namespace {

// SA_RESETHAND has put the default action back, and the signal stays blocked
// until the handler returns: raising it again ends the process right after.
void undoAndRaise(int signal) {
  undoFileSetInProgress();
  ::raise(signal);
}

}  // namespace

void undoUnfinishedWritesOnSignal() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = undoAndRaise;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace tessaline::search
