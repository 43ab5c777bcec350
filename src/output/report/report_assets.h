// The report page's template, style and script, built into the tool from
// src/output/report/page.html, page.css and the modules of page/ joined in order.
#pragma once

#include <string_view>

namespace tessaline::report::assets {

extern const std::string_view PAGE_HTML;  // with {{title}}, {{style}}, {{data}} and {{script}}
extern const std::string_view PAGE_CSS;
extern const std::string_view PAGE_JS;

}  // namespace tessaline::report::assets
