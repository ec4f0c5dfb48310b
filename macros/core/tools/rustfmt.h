// The rustfmt step of `fastmoor-expand`: finding rustfmt, running it as a
// filter on standard input (it then follows no `mod` declarations and writes
// no file), and the edition it formats with.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace fastmoor::tools {

// rustfmt's path when PATH holds it.
std::optional<std::filesystem::path> find_rustfmt();

// `text` formatted by rustfmt in `edition`, or nothing when it fails.
std::optional<std::string> run_rustfmt(const std::filesystem::path& rustfmt, const std::string& text,
                                       const std::string& edition);

// The edition of the package a source file in `dir` belongs to: `edition` of
// the nearest Cargo.toml's [package] (following `edition.workspace = true` to
// the workspace root's [workspace.package]); 2015 for a package that names
// none, as cargo has it; 2021 outside any package.
std::string edition_for(const std::filesystem::path& dir);

// Whether `edition` is one rustfmt knows.
bool is_edition(const std::string& edition);

}  // namespace fastmoor::tools
