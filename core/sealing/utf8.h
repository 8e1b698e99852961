#pragma once

#include <string_view>

namespace talvoris::sealing {

// Well-formed UTF-8 as Unicode defines it: no overlong forms, no surrogates,
// nothing above U+10FFFF, no cut-off sequence.
bool is_utf8(std::string_view bytes);

}  // namespace talvoris::sealing
