// The converter's help text.
#pragma once

#include <string_view>

namespace msalign {

extern const std::string_view USAGE_TEXT;

}  // namespace msalign
