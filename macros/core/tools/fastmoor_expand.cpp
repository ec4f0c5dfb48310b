// fastmoor-expand: expands every `#[fastmoor]` item of a file the way the
// compiler would (the attribute, then the derive it adds), and every
// `#[pinned_drop]` block, and prints the result laid out by rustfmt when it
// is on PATH (tools/rustfmt.h), else by the built-in layout (tools/format.h).
// This file is the command line; the walk over the file is tools/expand_file.h.
#include "syntax/error.h"
#include "tools/fastmoor_expand.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "syntax/lexer.h"
#include "syntax/parser.h"
#include "tools/expand_file.h"
#include "tools/format.h"
#include "tools/rustfmt.h"

using namespace fastmoor;
using namespace fastmoor::syntax;

namespace {

// Goes to stdout when asked for, and to stderr when an argument is unexpected or no file is named.
constexpr const char* kUsage =
    "usage: fastmoor-expand [OPTIONS] FILE.rs\n"
    "       fastmoor-expand [OPTIONS] -\n"
    "\n"
    "Expands every #[fastmoor] item and #[pinned_drop] block of a Rust source file\n"
    "the way the compiler would, and prints the file with the expansions in place.\n"
    "Items are found at any depth (modules, function bodies, impl blocks) under the\n"
    "names the file gives the attributes: `fastmoor::fastmoor`, or a `use` of it.\n"
    "\n"
    "  FILE.rs             the file to expand; `-` reads it from standard input\n"
    "  --item NAME         print only the expansion of the #[fastmoor] item NAME\n"
    "                      (and of its #[pinned_drop] block), wherever it is nested\n"
    "  --cfg NAME          `cfg(NAME)` holds; `--cfg 'NAME=\"VALUE\"'`: `cfg(NAME = \"VALUE\")`\n"
    "                      holds (and other values of NAME do not)\n"
    "  --features A,B      `feature = \"A\"` and `feature = \"B\"` hold, other features do not\n"
    "                      (a predicate on a name no option mentions is left as written,\n"
    "                      with a warning)\n"
    "  --edition YEAR      the edition rustfmt formats with (2015, 2018, 2021, 2024);\n"
    "                      by default that of the nearest Cargo.toml above the file\n"
    "                      (above the current directory for `-`), else 2021\n"
    "  --no-rustfmt        lay the output out with the built-in layout even when\n"
    "                      rustfmt is on PATH\n"
    "  -V, --version       print the version\n"
    "  -h, --help          print this help\n"
    "\n"
    "Errors are printed as FILE:LINE:COLUMN: MESSAGE, and the exit code is 1;\n"
    "warnings, where the file alone cannot tell what the compiler expands, as\n"
    "FILE:LINE:COLUMN: warning: MESSAGE, and the exit code stays 0.\n";

struct Options {
  // Holds `-` for standard input; run derives a separate display name for messages.
  std::string file;
  tools::ExpandSettings settings;
  bool rustfmt = true;
  std::string edition;  // empty: the edition of the file's package
};

// Where a span points, as `FILE:LINE:COLUMN`.
std::string position(const std::string& file, const LexResult& lexed, SpanId span, SpanId fallback) {
  // The fallback can be unusable too, hence the second range check below. A span whose line is 0
  // counts as having no position, and the result is then 1:1.
  if (span == kCallSite || span >= lexed.spans.size()) span = fallback;
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  if (span < lexed.spans.size() && lexed.spans[span].line) {
    line = lexed.spans[span].line;
    column = lexed.spans[span].column;
  }
  return file + ":" + std::to_string(line) + ":" + std::to_string(column);
}

// The byte offset as `FILE:LINE:COLUMN`.
std::string offset_position(const std::string& file, const std::string& text, std::uint32_t offset) {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  for (std::uint32_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return file + ":" + std::to_string(line) + ":" + std::to_string(column);
}

// Returns 2 for a bad command line, 1 when reading, lexing, parsing or expanding fails or the
// `--item` name is not found, and 0 otherwise. Each stage needs the result of the one before, and
// the expanded source is written to stdout only at the very end, so a failed run leaves no partial
// output there.
int run(int argc, char** argv, const char* version) {
  Options opts;
  bool have_file = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // `--name VALUE` or `--name=VALUE`.
    auto value = [&](const char* name, std::string& out) {
      std::string flag = name;
      // Takes the next argument whatever it looks like, even one starting with a dash, and
      // advances the loop's own index past it. A flag in last place has no value, matches nothing
      // and ends up as an unexpected argument.
      if (arg == flag && i + 1 < argc) {
        out = argv[++i];
        return true;
      }
      // rfind from position 0 is a prefix test. Only the first `=` after the flag is cut off, so
      // `--cfg=a="1"` passes on `a="1"`.
      if (arg.rfind(flag + "=", 0) == 0) {
        out = arg.substr(flag.size() + 1);
        return true;
      }
      return false;
    };
    std::string v;
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "-V" || arg == "--version") {
      std::printf("fastmoor-expand %s\n", version);
      return 0;
    } else if (arg == "--no-rustfmt") {
      opts.rustfmt = false;
    } else if (value("--item", v)) {
      // A repeated `--item` or `--edition` replaces the earlier one, whereas `--cfg` and
      // `--features` accumulate.
      opts.settings.item = v;
    } else if (value("--cfg", v)) {
      if (!opts.settings.cfg.add_cfg(v)) {
        std::fprintf(stderr, "fastmoor-expand: `--cfg %s`: expected NAME or NAME=\"VALUE\"\n", v.c_str());
        return 2;
      }
    } else if (value("--features", v)) {
      opts.settings.cfg.add_features(v);
    } else if (value("--edition", v)) {
      if (!tools::is_edition(v)) {
        std::fprintf(stderr, "fastmoor-expand: `--edition %s`: expected 2015, 2018, 2021 or 2024\n", v.c_str());
        return 2;
      }
      opts.edition = v;
    } else if ((arg == "-" || arg.empty() || arg[0] != '-') && !have_file) {
      // A second file name fails the have_file test and is reported as unexpected instead of
      // replacing the first.
      opts.file = arg;
      have_file = true;
    } else {
      std::fprintf(stderr, "fastmoor-expand: unexpected argument `%s`\n\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  if (!have_file) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  std::string name = opts.file == "-" ? "<stdin>" : opts.file;
  std::stringstream buf;
  if (opts.file == "-") {
    buf << std::cin.rdbuf();
  } else {
    // Binary mode prevents newline translation, so byte offsets from the lexer match the file on
    // disk.
    std::ifstream in(opts.file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s:1:1: cannot read the file\n", name.c_str());
      return 1;
    }
    buf << in.rdbuf();
  }
  std::string text = buf.str();
  LexResult lexed = lex(text);
  if (lexed.error) {
    // Here the position is counted from the span's byte offset; later messages use the line and
    // column stored in the span.
    std::fprintf(stderr, "%s: %s\n", offset_position(name, text, lexed.spans[lexed.error->start].begin).c_str(),
                 lexed.error->message.c_str());
    return 1;
  }
  auto file = parse_file(lexed.tokens);
  if (!file.ok()) {
    std::fprintf(stderr, "%s: %s\n", position(name, lexed, file.error().start, kCallSite).c_str(),
                 file.error().message.c_str());
    return 1;
  }

  // The tree is moved into the walk and must not be used afterwards, while lexed has to stay alive
  // because the diagnostics' spans index into it.
  tools::FileExpansion expansion = tools::expand_file(std::move(file.value()), opts.settings);
  for (const tools::Diagnostic& d : expansion.diagnostics)
    std::fprintf(stderr, "%s: %s%s\n", position(name, lexed, d.span, d.fallback).c_str(), d.warning ? "warning: " : "",
                 d.message.c_str());
  // Tested after the loop, so warnings and errors are all printed before the run fails.
  if (expansion.errors) return 1;
  // Has to follow the error test: an item whose expansion failed also leaves found_item false and
  // would be reported as missing.
  if (opts.settings.item && !expansion.found_item) {
    std::fprintf(stderr, "%s:1:1: no #[fastmoor] item named `%s`\n", name.c_str(), opts.settings.item->c_str());
    return 1;
  }

  // Laid out before rustfmt is tried, since this text is both its input and the fallback if it
  // fails.
  std::string result = tools::format(expansion.tokens);
  if (opts.rustfmt) {
    if (auto rustfmt = tools::find_rustfmt()) {
      std::string edition = opts.edition;
      if (edition.empty()) {
        // The error_code overload reports a failure by returning an empty path instead of
        // throwing.
        std::error_code ec;
        std::filesystem::path dir = opts.file == "-" ? std::filesystem::current_path(ec)
                                                     : std::filesystem::path(opts.file).parent_path();
        // A bare `lib.rs` has an empty parent path; `.` makes the search for its edition start in
        // the current directory.
        if (dir.empty()) dir = ".";
        edition = tools::edition_for(dir);
      }
      // A rustfmt failure costs only the layout: result keeps the built-in form and the exit
      // status stays 0.
      if (auto formatted = tools::run_rustfmt(*rustfmt, result, edition)) {
        result = *formatted;
      } else {
        std::fprintf(stderr, "fastmoor-expand: rustfmt failed (edition %s); the built-in layout follows\n",
                     edition.c_str());
      }
    }
  }
  // Written by length, so a zero byte in the text would not cut the output short.
  std::fwrite(result.data(), 1, result.size(), stdout);
  std::fflush(stdout);
  return 0;
}

}  // namespace

// The tool's run, for `run_guarded`, which stops it at an internal error of the core.
struct Run {
  int argc;
  char** argv;
  const char* version;
  int status;
  // Static, so that it converts to a plain function pointer; p must point to a Run, as the cast is
  // unchecked.
  static void go(void* p) {
    Run& r = *static_cast<Run*>(p);
    r.status = run(r.argc, r.argv, r.version);
  }
};

// The tool is built like the core, without exceptions: its file operations
// report through error codes, and an internal error of the core ends the run
// here with its message.
extern "C" int fastmoor_expand_tool_main(int argc, char** argv, const char* version) {
  // The status starts as 1 and is overwritten only once run returns.
  Run r{argc, argv, version, 1};
  const char* message = nullptr;
  // r.status is meaningful only when this returns true; otherwise the message is printed, and it
  // must be non-null for `%s`.
  if (syntax::run_guarded(&Run::go, &r, &message)) return r.status;
  std::fprintf(stderr, "fastmoor-expand: %s\n", message);
  return 1;
}
