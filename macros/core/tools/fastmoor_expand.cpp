// fastmoor-expand FILE.rs: expands every `#[fastmoor]` item of a file the way
// the compiler would (the attribute, then the derive it adds), and every
// `#[pinned_drop]` block, and prints the result.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "fastmoor/fastmoor.h"
#include "pinned_drop/pinned_drop.h"
#include "syntax/lexer.h"
#include "syntax/parser.h"
#include "syntax/print.h"
#include "tools/format.h"
#include "utils/attrs.h"

using namespace fastmoor;
using namespace fastmoor::syntax;

namespace {

// The item without its attribute number `attr_index`, and that attribute's arguments.
void split_attribute(const Node& item, std::size_t attr_index, TokenStream& args, TokenStream& input) {
  std::size_t seen = 0;
  for (const Node& c : item.children) {
    if (c.kind == NodeKind::Attribute && seen++ == attr_index) {
      if (const Node* list = utils::attr_list(c)) args = list->token.stream;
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
  auto block = parse_item_impl(input);
  if (!block.ok()) return to_compile_error(block.error());
  return pinned_drop::attribute(args, block.take());
}

// Expands one item carrying `#[fastmoor]`; returns the printed result.
TokenStream expand_item(const Node& item, std::size_t attr_index) {
  TokenStream args;
  TokenStream input;
  split_attribute(item, attr_index, args, input);
  TokenStream rewritten = fastmoor::attribute(args, std::move(input));
  // The compiler strips the `#[derive(...)]` it expands and hands the rest to the derive.
  TokenStream derive_input;
  bool derived = false;
  for (std::size_t i = 0; i < rewritten.size(); ++i) {
    const TokenTree& t = rewritten[i];
    if (t.is_punct('#') && i + 1 < rewritten.size() && rewritten[i + 1].is_group(Delimiter::Bracket) &&
        !rewritten[i + 1].stream.empty() && rewritten[i + 1].stream[0].is_ident("derive") &&
        to_string(rewritten[i + 1].stream).find("__FastmoorInternalDerive") != std::string::npos) {
      derived = true;
      ++i;
      continue;
    }
    derive_input.push_back(t);
  }
  if (!derived) return rewritten;
  TokenStream out = derive_input;
  append(out, fastmoor::expand_derive(derive_input));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fastmoor-expand FILE.rs\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "fastmoor-expand: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  std::string text = buf.str();
  LexResult lexed = lex(text);
  if (lexed.error) {
    std::fprintf(stderr, "fastmoor-expand: %s at byte %u\n", lexed.error->c_str(), lexed.error_offset);
    return 1;
  }
  auto file = parse_file(lexed.tokens);
  if (!file.ok()) {
    std::fprintf(stderr, "fastmoor-expand: %s\n", file.error().message.c_str());
    return 1;
  }
  TokenStream out;
  try {
    for (const Node& item : file.value().children) {
      std::size_t index = 0;
      const char* found = nullptr;
      if (item.kind != NodeKind::Attribute) {
        for (const Node& c : item.children) {
          if (c.kind != NodeKind::Attribute) continue;
          for (const char* name : {"fastmoor", "pinned_drop"})
            if (utils::path_is_ident(utils::attr_path(c), name)) found = name;
          if (found) break;
          ++index;
        }
      }
      if (!found) print(item, out);
      else if (std::string(found) == "fastmoor") append(out, expand_item(item, index));
      else append(out, expand_pinned_drop(item, index));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fastmoor-expand: %s\n", e.what());
    return 1;
  }
  std::cout << tools::format(out);
  return 0;
}
