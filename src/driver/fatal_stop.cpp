/*
 * Ends the process through one shared function, which flushes the output, offers the stop to the
 * installed handler and exits by itself if that handler returns. The handler is a plain
 * process-wide pointer, read and replaced without a lock.
 */
#include "driver/fatal_stop.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace tessaline {
namespace {

StopHandler currentHandler = nullptr;

void waitForOneKey() {
  std::cout << "Press any key to continue . . ." << std::flush;
  termios saved{};
  const bool haveTerminal = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (haveTerminal) {
    termios raw = saved;
    // Without ICANON a read returns on one key instead of a whole line.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  char key = 0;
  [[maybe_unused]] const ssize_t got = read(STDIN_FILENO, &key, 1);
  // Terminal settings outlive the process, so they are put back before it exits.
  if (haveTerminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  std::cout << std::endl;
}

[[noreturn]] void stop(int status, bool pauses) {
  std::cout.flush();
  std::fflush(stdout);
  if (currentHandler != nullptr) currentHandler(status, pauses);
  std::exit(status);
}

}  // namespace

StopHandler setStopHandler(StopHandler handler) {
  StopHandler previous = currentHandler;
  currentHandler = handler;
  return previous;
}

void stopProcess(int status) { stop(status, false); }

void pauseAndExit(int status) {
  std::cout.flush();
  if (currentHandler == nullptr && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) waitForOneKey();
  stop(status, true);
}

}  // namespace tessaline
