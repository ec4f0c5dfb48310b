// libFuzzer target: every call a fuzz input stands for, through the C ABI
// entry, with the checks of fuzz_support.h. Built with
// `-fsanitize=fuzzer,address,undefined` (scripts/fuzz.sh), and with a plain
// main (replay_main.cpp) that replays the checked-in inputs in ctest.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "syntax/arena.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The calls' tokens live in the thread's standing arena until the input is done.
  const fastmoor::syntax::ArenaMark start = fastmoor::syntax::arena_mark();
  for (const fastmoor::fuzz::Call& call : fastmoor::fuzz::calls_from_input(data, size)) fastmoor::fuzz::run_call(call);
  fastmoor::syntax::arena_release(start);
  return 0;
}
