/*
 * Looks up message texts and names by enum value and fills their `{}` placeholders from left to
 * right.
 */
#include "syntax/diagnostics.h"

namespace fastmoor::syntax {
namespace {

// Built from the same list as the enum, so an entry's position equals its `Diag` value.
constexpr std::string_view kTexts[] = {
#define DIAG(name, text) text,
#include "syntax/diagnostics.def"
#undef DIAG
};

constexpr std::string_view kNames[] = {
#define DIAG(name, text) #name,
#include "syntax/diagnostics.def"
#undef DIAG
};

static_assert(sizeof(kTexts) / sizeof(kTexts[0]) == kDiagCount, "one text per entry");

}  // namespace

std::string_view diag_text(Diag d) { return kTexts[static_cast<std::size_t>(d)]; }

std::string_view diag_name(Diag d) { return kNames[static_cast<std::size_t>(d)]; }

Text format_diag(Diag d, std::initializer_list<std::string_view> args) {
  std::string_view text = diag_text(d);
  TextBuilder out;
  const std::string_view* arg = args.begin();
  std::size_t from = 0;  // the start of the run of plain text
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Once the arguments run out, further `{}` stay as literal text.
    if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '}' && arg != args.end()) {
      out.add(text.data() + from, i - from);
      out.add(*arg++);
      // Skips both braces: with `{` at 3, `i` becomes 4 and the next run starts at 5.
      from = ++i + 1;
    }
  }
  out.add(text.data() + from, text.size() - from);
  return out.done();
}

}  // namespace fastmoor::syntax
