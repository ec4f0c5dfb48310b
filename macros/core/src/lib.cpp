// The core's face to the compiler: the C ABI entry and the three macro entries.
// Every call starts from nothing; no exception leaves this file.
#include <exception>
#include <cstdlib>
#include <new>

#include "bridge.h"
#include "pipeline.h"
#include "syntax/error.h"

namespace fastmoor {
namespace {

syntax::TokenStream run_entry(std::uint32_t entry, syntax::TokenStream args, syntax::TokenStream item) {
  switch (entry) {
    case FM_ENTRY_FASTMOOR:
      return pipeline::run_attribute(args, std::move(item));
    case FM_ENTRY_PINNED_DROP:
      return pipeline::run_pinned_drop(args, std::move(item));
    case FM_ENTRY_DERIVE:
      return pipeline::run_derive(std::move(item));
    default:
      syntax::internal_error("internal error: unknown macro entry");
  }
}

}  // namespace
}  // namespace fastmoor

extern "C" std::int32_t fastmoor_expand(std::uint32_t entry, FmInput args, FmInput item, FmOutput** out) {
  *out = nullptr;
  try {
    std::optional<fastmoor::syntax::SpanId> too_deep;
    fastmoor::syntax::TokenStream args_tokens = fastmoor::decode(args, &too_deep);
    fastmoor::syntax::TokenStream item_tokens = fastmoor::decode(item, &too_deep);
    fastmoor::syntax::TokenStream result =
        too_deep ? fastmoor::syntax::to_compile_error(fastmoor::syntax::error_at(
                       *too_deep, fastmoor::syntax::Diag::RecursionLimit))
                 : fastmoor::run_entry(entry, std::move(args_tokens), std::move(item_tokens));
    // Groups the core handed back unchanged go back as references to the
    // input's own groups.
    fastmoor::InputGroups inputs(args, item);
    *out = fastmoor::encode(result, &inputs);
    return FM_OK;
  } catch (const std::bad_alloc&) {
    *out = fastmoor::encode_error("internal error: out of memory");
  } catch (const std::exception& e) {
    *out = fastmoor::encode_error(e.what());
  } catch (...) {
    *out = fastmoor::encode_error("internal error: unknown exception");
  }
  return FM_INTERNAL_ERROR;
}

extern "C" void fastmoor_free(FmOutput* out) {
  if (!out) return;
  std::free(out->tokens);
  std::free(out->text);
  std::free(out);
}
