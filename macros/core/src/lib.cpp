// The core's face to the compiler: the C ABI entry and the three macro entries.
// Every call starts from nothing, in an arena of its own; no internal error
// leaves this file.
#include <cstdlib>

#include "bridge.h"
#include "pipeline.h"
#include "syntax/arena.h"
#include "syntax/error.h"

namespace {

// One call's arguments and output, for `run_guarded`.
struct Call {
  std::uint32_t entry;
  const FmInput* args;
  const FmInput* item;
  FmOutput** out;
};

void run_call(void* context) {
  namespace syntax = fastmoor::syntax;
  Call& call = *static_cast<Call*>(context);
  syntax::TokenStream args_tokens;
  syntax::TokenStream item_tokens;
  syntax::TokenStream result;
  // Past the nesting limit: the span of the group past it (the item's, if both are too deep).
  syntax::SpanId deep_span = 0;
  bool too_deep = !fastmoor::decode_into(*call.args, args_tokens, &deep_span);
  if (!fastmoor::decode_into(*call.item, item_tokens, &deep_span)) too_deep = true;
  if (too_deep) {
    result = syntax::to_compile_error(syntax::error_at(deep_span, syntax::Diag::RecursionLimit));
  } else if (call.entry == FM_ENTRY_FASTMOOR) {
    result = fastmoor::pipeline::run_attribute(args_tokens, FM_MOVE(item_tokens));
  } else if (call.entry == FM_ENTRY_PINNED_DROP) {
    result = fastmoor::pipeline::run_pinned_drop(args_tokens, FM_MOVE(item_tokens));
  } else if (call.entry == FM_ENTRY_DERIVE) {
    result = fastmoor::pipeline::run_derive(FM_MOVE(item_tokens));
  } else {
    syntax::internal_error("internal error: unknown macro entry");
  }
  // Trees the core handed back unchanged go back as references to the
  // input's own trees.
  fastmoor::InputRecords inputs(*call.args, *call.item);
  *call.out = fastmoor::encode(result, &inputs);
}

}  // namespace

extern "C" std::int32_t fastmoor_expand(std::uint32_t entry, FmInput args, FmInput item, FmOutput** out) {
  *out = nullptr;
  // Everything the call makes lives in its arena, freed when it returns; the
  // output is copied out of it first.
  fastmoor::syntax::Arena arena;
  fastmoor::syntax::Arena* outer = fastmoor::syntax::arena_use(&arena);
  Call call{entry, &args, &item, out};
  const char* message = nullptr;
  std::int32_t status = FM_OK;
  if (!fastmoor::syntax::run_guarded(&run_call, &call, &message)) {
    *out = fastmoor::encode_error(message);
    status = FM_INTERNAL_ERROR;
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
