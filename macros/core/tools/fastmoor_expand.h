// The command-line expander's entry, shared by the CMake executable
// (tools/main.cpp) and the cargo-installable `fastmoor-expand` crate.
#pragma once

// Runs `fastmoor-expand` with the program's arguments; returns the exit code.
// Never throws.
extern "C" int fastmoor_expand_tool_main(int argc, char** argv);
