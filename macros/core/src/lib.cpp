// The core's face to the compiler: the C ABI entry and the three macro entries.
// Every call starts from nothing; no exception leaves this file.
#include <cstdlib>
#include <new>

#include "bridge.h"
#include "pipeline.h"
#include "syntax/arena.h"
#include "syntax/error.h"

extern "C" std::int32_t fastmoor_expand(std::uint32_t entry, FmInput args, FmInput item, FmOutput** out) {
  using fastmoor::syntax::TokenStream;
  *out = nullptr;
  // Everything the call makes lives in its arena, freed when it returns; the
  // output is copied out of it first.
  fastmoor::syntax::Arena arena;
  fastmoor::syntax::Arena* outer = fastmoor::syntax::arena_use(&arena);
  std::int32_t status = FM_INTERNAL_ERROR;
  try {
    TokenStream args_tokens;
    TokenStream item_tokens;
    TokenStream result;
    // Past the nesting limit: the span of the group past it (the item's, if both are too deep).
    fastmoor::syntax::SpanId deep_span = 0;
    bool too_deep = !fastmoor::decode_into(args, args_tokens, &deep_span);
    if (!fastmoor::decode_into(item, item_tokens, &deep_span)) too_deep = true;
    if (too_deep) {
      result = fastmoor::syntax::to_compile_error(
          fastmoor::syntax::error_at(deep_span, fastmoor::syntax::Diag::RecursionLimit));
    } else if (entry == FM_ENTRY_FASTMOOR) {
      result = fastmoor::pipeline::run_attribute(args_tokens, std::move(item_tokens));
    } else if (entry == FM_ENTRY_PINNED_DROP) {
      result = fastmoor::pipeline::run_pinned_drop(args_tokens, std::move(item_tokens));
    } else if (entry == FM_ENTRY_DERIVE) {
      result = fastmoor::pipeline::run_derive(std::move(item_tokens));
    } else {
      fastmoor::syntax::internal_error("internal error: unknown macro entry");
    }
    // Trees the core handed back unchanged go back as references to the
    // input's own trees.
    fastmoor::InputRecords inputs(args, item);
    *out = fastmoor::encode(result, &inputs);
    status = FM_OK;
  } catch (const std::bad_alloc&) {
    *out = fastmoor::encode_error("internal error: out of memory");
  } catch (const std::exception& e) {
    *out = fastmoor::encode_error(e.what());
  } catch (...) {
    *out = fastmoor::encode_error("internal error: unknown exception");
  }
  fastmoor::syntax::arena_use(outer);
  fastmoor::syntax::arena_free(&arena);
  return status;
}

extern "C" void fastmoor_free(FmOutput* out) {
  if (!out) return;
  std::free(out->tokens);
  std::free(out->text);
  std::free(out);
}
