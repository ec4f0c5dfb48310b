/*
 * Evaluates build predicates in three values and rewrites the attributes at the front of a token
 * stream by the result. CfgOptions must be filled first, because eval_cfg answers Unknown for a
 * name it does not hold, save for `feature` once features were given. configure_attrs asks
 * eval_cfg about each leading `cfg` and `cfg_attr`, then drops, keeps or expands the attribute.
 * Undecided names travel beside the value in a list, which callers turn into warnings.
 */
#include "tools/cfg.h"

#include "syntax/print.h"

namespace fastmoor::tools {
namespace {

using namespace syntax;

// The elements of a comma-separated list of tokens (commas inside groups belong to the groups).
std::vector<TokenStream> split_commas(const TokenStream& tokens, std::size_t from = 0) {
  std::vector<TokenStream> out;
  TokenStream current;
  for (std::size_t i = from; i < tokens.size(); ++i) {
    if (tokens[i].is_punct(',')) {
      out.push_back(std::move(current));
      current.clear();
      continue;
    }
    current.push_back(tokens[i]);
  }
  // A trailing comma adds no empty element, so `not(a,)` still has one operand; a doubled comma
  // does leave an empty one between.
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

// The text of a string literal without its quotes (cfg values hold no escapes worth decoding).
std::string literal_text(const std::string& lit) {
  if (lit.size() >= 2 && lit.front() == '"' && lit.back() == '"') return lit.substr(1, lit.size() - 2);
  return lit;
}

Cfg negate(Cfg c) { return c == Cfg::True ? Cfg::False : c == Cfg::False ? Cfg::True : Cfg::Unknown; }

// The first predicate of a `cfg_attr(..)` list: the tokens before the first top-level comma.
std::size_t first_comma(const TokenStream& tokens) {
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (tokens[i].is_punct(',')) return i;
  // With no comma the whole list is the predicate, and splitting from one past this index yields
  // no attributes.
  return tokens.size();
}

}  // namespace

bool CfgOptions::add_cfg(const std::string& arg) {
  std::size_t eq = arg.find('=');
  // When there is no `=`, eq is npos and substr takes the whole argument as the name.
  std::string name = arg.substr(0, eq);
  if (name.empty()) return false;
  if (eq == std::string::npos) {
    values[name].insert("");
    return true;
  }
  std::string value = arg.substr(eq + 1);
  // The size test rejects a lone quote, which would otherwise pass as both the opening and the
  // closing one.
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return false;
  values[name].insert(value.substr(1, value.size() - 2));
  if (name == "feature") features_given = true;
  return true;
}

void CfgOptions::add_features(const std::string& arg) {
  // Set even when the list is empty, so that features nobody listed become false instead of
  // undecided.
  features_given = true;
  std::string current;
  // The added comma flushes the last name; in `a, b` the space after the comma finds current empty
  // and inserts nothing.
  for (char c : arg + ",") {
    if (c == ',' || c == ' ') {
      if (!current.empty()) values["feature"].insert(current);
      current.clear();
    } else {
      current += c;
    }
  }
}

Cfg eval_cfg(const TokenStream& tokens, const CfgOptions& options, std::vector<UnknownCfg>& unknown) {
  // Malformed forms return Unknown without adding to `unknown`; configure_attrs takes the empty
  // list as its cue to report the whole predicate.
  if (tokens.empty() || !tokens[0].is_ident()) return Cfg::Unknown;
  const std::string name(tokens[0].text);
  // `all(..)`, `any(..)`, `not(..)`.
  if (tokens.size() == 2 && tokens[1].is_group(Delimiter::Parenthesis) &&
      (name == "all" || name == "any" || name == "not")) {
    std::vector<TokenStream> list = split_commas(tokens[1].stream);
    if (name == "not") return list.size() == 1 ? negate(eval_cfg(list[0], options, unknown)) : Cfg::Unknown;
    bool all = name == "all";
    // The starting value is also the answer for an empty list: `all()` is true and `any()` is
    // false.
    Cfg result = all ? Cfg::True : Cfg::False;
    for (const TokenStream& p : list) {
      Cfg c = eval_cfg(p, options, unknown);
      // A deciding operand wins over earlier unknown ones: `any(unix, true)` is True though `unix`
      // may already be in `unknown`. Callers should therefore read that list only when the result
      // is Unknown.
      if (c == (all ? Cfg::False : Cfg::True)) return c;
      if (c == Cfg::Unknown) result = Cfg::Unknown;
    }
    return result;
  }
  if (tokens.size() == 1 && (name == "true" || name == "false")) return name == "true" ? Cfg::True : Cfg::False;
  bool key_value = tokens.size() == 3 && tokens[1].is_punct('=') && tokens[2].is_literal();
  if (tokens.size() != 1 && !key_value) return Cfg::Unknown;
  auto found = options.values.find(name);
  bool decided = found != options.values.end() || (name == "feature" && options.features_given);
  if (!decided) {
    unknown.push_back({std::string(to_string(tokens)), tokens[0].span});
    return Cfg::Unknown;
  }
  // Only `feature` gets here, when features were given but none was stored.
  if (found == options.values.end()) return Cfg::False;
  // After `--cfg a="1"`, `a = "1"` is True, while `a = "2"` and a bare `a` are False.
  return found->second.count(key_value ? literal_text(std::string(tokens[2].text)) : std::string()) ? Cfg::True : Cfg::False;
}

Configured configure_attrs(TokenStream& tokens, const CfgOptions& options) {
  Configured result;
  TokenStream out;
  std::size_t i = 0;
  // The attributes still to apply, each as its `#` and `[..]` tokens, in order.
  std::vector<std::pair<TokenTree, TokenTree>> pending;
  while (i + 1 < tokens.size() && tokens[i].is_punct('#') && tokens[i + 1].is_group(Delimiter::Bracket)) {
    pending.emplace_back(tokens[i], tokens[i + 1]);
    i += 2;
  }
  // Indexed, not iterated, because the body may insert into pending.
  for (std::size_t k = 0; k < pending.size(); ++k) {
    const TokenTree& hash = pending[k].first;
    const TokenTree& body = pending[k].second;
    const TokenStream& meta = body.stream;
    bool is_cfg = meta.size() == 2 && meta[0].is_ident("cfg") && meta[1].is_group(Delimiter::Parenthesis);
    bool is_cfg_attr = meta.size() == 2 && meta[0].is_ident("cfg_attr") && meta[1].is_group(Delimiter::Parenthesis);
    if (!is_cfg && !is_cfg_attr) {
      out.push_back(hash);
      out.push_back(body);
      continue;
    }
    const TokenStream& args = meta[1].stream;
    // A `cfg` takes all its tokens as one predicate, so `cfg(a, b)` matches no known form and
    // comes out Unknown.
    std::size_t comma = is_cfg ? args.size() : first_comma(args);
    TokenStream predicate(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(comma));
    std::vector<UnknownCfg> unknown;
    Cfg value = eval_cfg(predicate, options, unknown);
    if (value == Cfg::Unknown) {
      // A predicate of a form the compiler would reject is reported whole.
      if (unknown.empty()) unknown.push_back({std::string(to_string(predicate)), meta[0].span});
      for (UnknownCfg& u : unknown) u.in_cfg_attr = is_cfg_attr;
      result.unknown.insert(result.unknown.end(), unknown.begin(), unknown.end());
      out.push_back(hash);
      out.push_back(body);
      continue;
    }
    if (is_cfg) {
      // The loop goes on after a false `cfg`, so undecided predicates further along are still
      // collected.
      if (value == Cfg::False) result.keep = false;
      continue;
    }
    if (value == Cfg::False) continue;
    // `cfg_attr(true, a, b)`: `#[a] #[b]` in its place, applied in turn.
    std::vector<std::pair<TokenTree, TokenTree>> expanded;
    for (TokenStream& attr : split_commas(args, comma + 1)) {
      // Copying the original bracket group keeps everything but its stream, which the listed
      // attribute replaces.
      TokenTree group = body;
      group.stream = std::move(attr);
      expanded.emplace_back(hash, std::move(group));
    }
    // This must stay the last step of the pass: inserting can reallocate pending and leave hash,
    // body and args dangling. Position k + 1 makes the new attributes next in line, so a `cfg`
    // produced by a `cfg_attr` is evaluated as well.
    pending.insert(pending.begin() + static_cast<std::ptrdiff_t>(k) + 1, expanded.begin(), expanded.end());
  }
  // A removed node leaves `tokens` as it came in; callers have to check keep before using it.
  if (!result.keep) return result;
  out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.end());
  tokens = std::move(out);
  return result;
}

}  // namespace fastmoor::tools
