#include "tools/format.h"

#include "syntax/print.h"

namespace fastmoor::tools {
namespace {

using namespace syntax;

void newline(std::string& out, int indent) {
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out += '\n';
  out.append(static_cast<std::size_t>(indent) * 4, ' ');
}

void emit(const TokenStream& tokens, std::string& out, int indent) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree& t = tokens[i];
    const TokenTree* prev = i ? &tokens[i - 1] : nullptr;
    if (t.is_group(Delimiter::Brace)) {
      if (!out.empty() && out.back() != '\n' && out.back() != ' ') out += ' ';
      if (t.stream.empty()) {
        out += "{}";
      } else {
        out += '{';
        newline(out, indent + 1);
        emit(t.stream, out, indent + 1);
        newline(out, indent);
        out += '}';
      }
      bool next_is_sep = i + 1 < tokens.size() && (tokens[i + 1].is_punct(';') || tokens[i + 1].is_punct(',') ||
                                                  tokens[i + 1].is_punct(')') || tokens[i + 1].is_punct('.'));
      if (!next_is_sep && i + 1 < tokens.size()) newline(out, indent);
      continue;
    }
    if (prev && !(out.empty() || out.back() == '\n' || out.back() == ' ') &&
        !glued(i > 1 ? &tokens[i - 2] : nullptr, *prev, t))
      out += ' ';
    out += to_string(t);
    if (t.is_punct(';') && i + 1 < tokens.size()) newline(out, indent);
    bool inner_attr = prev && prev->is_punct('!') && i > 1 && tokens[i - 2].is_punct('#');
    if (t.is_group(Delimiter::Bracket) && prev && (prev->is_punct('#') || inner_attr) && i + 1 < tokens.size())
      newline(out, indent);
  }
}

}  // namespace

std::string format(const TokenStream& tokens) {
  std::string out;
  emit(tokens, out, 0);
  while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
  out += '\n';
  return out;
}

}  // namespace fastmoor::tools
