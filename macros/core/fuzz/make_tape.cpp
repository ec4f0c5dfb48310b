// Writes the token tapes of a source file's calls, one file per call, for the
// fuzz corpus: `make_tape SOURCE.rs OUT_PREFIX` writes OUT_PREFIX.N.tape.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_support.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_tape SOURCE.rs OUT_PREFIX\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto calls = fastmoor::fuzz::calls_from_source(text);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    std::ofstream out(std::string(argv[2]) + "." + std::to_string(i) + ".tape", std::ios::binary);
    out << fastmoor::fuzz::tape_from_call(calls[i]);
  }
  std::printf("%s: %zu calls\n", argv[1], calls.size());
  return calls.empty() ? 1 : 0;
}
