// The command-line expander's entry, shared by the CMake executable
// (tools/main.cpp) and the cargo-installable `fastmoor-expand` crate.
#pragma once

// Runs `fastmoor-expand` with the program's arguments; returns the exit code.
// `version` is what `--version` prints: the package version of
// fastmoor-expand/Cargo.toml, handed in by each build. Never throws.
extern "C" int fastmoor_expand_tool_main(int argc, char** argv, const char* version);
