// The user-facing messages: one enum entry per line of diagnostics.def.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "syntax/text.h"

namespace fastmoor::syntax {

enum class Diag : std::uint8_t {
#define DIAG(name, text) name,
#include "syntax/diagnostics.def"
#undef DIAG
};

constexpr std::size_t kDiagCount = 0
#define DIAG(name, text) +1
#include "syntax/diagnostics.def"
#undef DIAG
    ;

// The entry's text, its `{}` placeholders unfilled.
std::string_view diag_text(Diag d);
// The entry's name (`ExpectedType`), for tests and tools.
std::string_view diag_name(Diag d);
// The message: the text with each `{}` replaced by the next of `args`.
Text format_diag(Diag d, std::initializer_list<std::string_view> args = {});

}  // namespace fastmoor::syntax
