// The one failure type of the converter: a message ready for stderr and the
// exit status it ends the process with.
#pragma once

#include <stdexcept>
#include <string>

namespace msalign {

inline constexpr int BAD_INPUT = 1;
inline constexpr int BAD_USAGE = 2;

class ToolError : public std::runtime_error {
 public:
  ToolError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

// "FILE:LINE: message", or "FILE: message" when line is 0.
std::string located(const std::string& file, long line, const std::string& message);

}  // namespace msalign
