// fastmoor-expand: expands every `#[fastmoor]` item of a file the way the
// compiler would (the attribute, then the derive it adds), and every
// `#[pinned_drop]` block, and prints the result laid out by rustfmt when it
// is on PATH, else by the built-in layout (tools/format.h).
#include "tools/fastmoor_expand.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pipeline.h"
#include "syntax/lexer.h"
#include "syntax/parser.h"
#include "syntax/print.h"
#include "tools/format.h"
#include "syntax/views.h"
#include "utils/attrs.h"

using namespace fastmoor;
using namespace fastmoor::syntax;

namespace {

constexpr const char* kUsage =
    "usage: fastmoor-expand [--item NAME] [--no-rustfmt] FILE.rs\n"
    "       fastmoor-expand [--item NAME] [--no-rustfmt] -\n"
    "\n"
    "Expands every #[fastmoor] item and #[pinned_drop] block of a Rust source file\n"
    "the way the compiler would, and prints the file with the expansions in place.\n"
    "\n"
    "  FILE.rs       the file to expand; `-` reads it from standard input\n"
    "  --item NAME   print only the expansion of the #[fastmoor] item NAME\n"
    "                (and of its #[pinned_drop] block)\n"
    "  --no-rustfmt  lay the output out with the built-in layout even when\n"
    "                rustfmt is on PATH\n"
    "  -h, --help    print this help\n"
    "\n"
    "Errors are printed as FILE:LINE:COLUMN: MESSAGE, and the exit code is 1.\n";

struct Options {
  std::string file;
  std::optional<std::string> item;
  bool rustfmt = true;
};

// The item without its attribute number `attr_index`, and that attribute's arguments.
void split_attribute(const Node& item, std::size_t attr_index, TokenStream& args, TokenStream& input) {
  std::size_t seen = 0;
  for (const Node& c : item.children) {
    if (c.kind == NodeKind::Attribute && seen++ == attr_index) {
      if (syntax::view::Any list = syntax::view::Attribute(c).meta().args()) args = list->token.stream;
      continue;
    }
    print(c, input);
  }
}

// Expands an `impl` block carrying `#[pinned_drop]`.
TokenStream expand_pinned_drop(const Node& item, std::size_t attr_index) {
  TokenStream args;
  TokenStream input;
  split_attribute(item, attr_index, args, input);
  return pipeline::run_pinned_drop(args, std::move(input));
}

// Expands one item carrying `#[fastmoor]`: the item as the derive sees it,
// then the generated code.
TokenStream expand_item(const Node& item, std::size_t attr_index) {
  TokenStream args;
  TokenStream input;
  split_attribute(item, attr_index, args, input);
  pipeline::Expansion e = pipeline::expand(args, std::move(input));
  append(e.item, std::move(e.generated));
  return std::move(e.item);
}

// The name of a struct or enum, or of the self type of an `impl ... for Type` block.
std::string item_name(const Node& item) {
  bool next = false;
  for (const Node& c : item.children) {
    if (item.kind == NodeKind::ItemImpl) {
      if (next && !c.is_token()) {
        // The last path segment of the self type.
        const Node* n = &c;
        while (n && n->kind != NodeKind::Path) n = n->children.empty() ? nullptr : &n->children[0];
        if (!n) return {};
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
          if (it->kind == NodeKind::PathSegment && !it->children.empty() && it->children[0].is_token())
            return std::string(unraw(it->children[0].token.text));
        return {};
      }
      if (c.is_ident("for")) next = true;
    } else if (c.is_ident("struct") || c.is_ident("enum") || c.is_ident("union")) {
      next = true;
    } else if (next && c.is_token() && c.token.is_ident()) {
      return std::string(unraw(c.token.text));
    }
  }
  return {};
}

// Where a span points, as `FILE:LINE:COLUMN`.
std::string position(const std::string& file, const LexResult& lexed, SpanId span, SpanId fallback) {
  if (span == kCallSite || span >= lexed.spans.size()) span = fallback;
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  if (span < lexed.spans.size() && lexed.spans[span].line) {
    line = lexed.spans[span].line;
    column = lexed.spans[span].column;
  }
  return file + ":" + std::to_string(line) + ":" + std::to_string(column);
}

// The text of a string literal token.
std::string unquote(const std::string& lit) {
  std::string out;
  for (std::size_t i = 1; i + 1 < lit.size(); ++i) {
    if (lit[i] == '\\' && i + 2 < lit.size()) {
      ++i;
      out += lit[i] == 'n' ? '\n' : lit[i];
    } else {
      out += lit[i];
    }
  }
  return out;
}

// The first `compile_error!` an expansion holds (the macros report a user's
// mistake that way): its span and message.
std::optional<std::pair<SpanId, std::string>> find_error(const TokenStream& tokens) {
  // Nested: the error stands inside a `const _` block.
  RenderedError e = find_compile_error(tokens);
  if (!e.name) return std::nullopt;
  return std::make_pair(e.name->span, unquote(e.message->text));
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

// rustfmt's path when PATH holds it.
std::optional<std::filesystem::path> find_rustfmt() {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
#ifdef _WIN32
  const char sep = ';';
  const char* names[] = {"rustfmt.exe"};
#else
  const char sep = ':';
  const char* names[] = {"rustfmt"};
#endif
  std::string all = path;
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find(sep, start);
    if (end == std::string::npos) end = all.size();
    std::string dir = all.substr(start, end - start);
    if (!dir.empty()) {
      for (const char* name : names) {
        std::error_code ec;
        std::filesystem::path candidate = std::filesystem::path(dir) / name;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
      }
    }
    start = end + 1;
  }
  return std::nullopt;
}

// `text` formatted by rustfmt, or nothing when it fails.
std::optional<std::string> run_rustfmt(const std::filesystem::path& rustfmt, const std::string& text) {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  if (ec) return std::nullopt;
  std::mt19937_64 rng(std::random_device{}() ^
                      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::path file = dir / ("fastmoor-expand-" + std::to_string(rng()) + ".rs");
  {
    std::ofstream out(file, std::ios::binary);
    if (!out) return std::nullopt;
    out << text;
    if (!out) return std::nullopt;
  }
#ifdef _WIN32
  std::string command = "\"\"" + rustfmt.string() + "\" --edition 2021 --quiet \"" + file.string() + "\" 2>NUL\"";
#else
  std::string command = "'" + rustfmt.string() + "' --edition 2021 --quiet '" + file.string() + "' 2>/dev/null";
#endif
  int status = std::system(command.c_str());
  std::optional<std::string> result;
  if (status == 0) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    if (in) result = buf.str();
  }
  std::filesystem::remove(file, ec);
  return result;
}

int run(int argc, char** argv) {
  Options opts;
  bool have_file = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--no-rustfmt") {
      opts.rustfmt = false;
    } else if (arg == "--item" && i + 1 < argc) {
      opts.item = argv[++i];
    } else if (arg.rfind("--item=", 0) == 0) {
      opts.item = arg.substr(7);
    } else if ((arg == "-" || arg.empty() || arg[0] != '-') && !have_file) {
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

  TokenStream out;
  int errors = 0;
  bool found_item = false;
  for (const Node& item : file.value().children) {
    std::size_t index = 0;
    const char* found = nullptr;
    if (item.kind != NodeKind::Attribute) {
      for (const Node& c : item.children) {
        if (c.kind != NodeKind::Attribute) continue;
        for (const char* attr : {"fastmoor", "pinned_drop"})
          if (utils::path_is_ident(utils::attr_path(c), attr)) found = attr;
        if (found) break;
        ++index;
      }
    }
    bool wanted = !opts.item || (found && item_name(item) == *opts.item);
    if (!wanted) continue;
    if (!found) {
      print(item, out);
      continue;
    }
    TokenStream expanded =
        std::string(found) == "fastmoor" ? expand_item(item, index) : expand_pinned_drop(item, index);
    if (auto error = find_error(expanded)) {
      std::fprintf(stderr, "%s: %s\n", position(name, lexed, error->first, item.first_span()).c_str(),
                   error->second.c_str());
      ++errors;
      continue;
    }
    if (std::string(found) == "fastmoor") found_item = true;
    append(out, expanded);
  }
  if (errors) return 1;
  if (opts.item && !found_item) {
    std::fprintf(stderr, "%s:1:1: no #[fastmoor] item named `%s`\n", name.c_str(), opts.item->c_str());
    return 1;
  }

  std::string result = tools::format(out);
  if (opts.rustfmt) {
    if (auto rustfmt = find_rustfmt()) {
      if (auto formatted = run_rustfmt(*rustfmt, result)) {
        result = *formatted;
      } else {
        std::fputs("fastmoor-expand: rustfmt failed; the built-in layout follows\n", stderr);
      }
    }
  }
  std::fwrite(result.data(), 1, result.size(), stdout);
  std::fflush(stdout);
  return 0;
}

}  // namespace

extern "C" int fastmoor_expand_tool_main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fastmoor-expand: %s\n", e.what());
  } catch (...) {
    std::fputs("fastmoor-expand: unknown error\n", stderr);
  }
  return 1;
}
