/*
 * Delegates location prefixes to tessaline's shared formatter, keeping both programs' messages
 * alike.
 */
#include "tool_error.h"

#include "common/input_error.h"

namespace msalign {

std::string located(const std::string& file, long line, const std::string& message) {
  return tessaline::locatedMessage(file, line, message);
}

}  // namespace msalign
