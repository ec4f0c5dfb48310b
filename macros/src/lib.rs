//! Implementation detail of the `fastmoor` crate: the macro declarations and
//! the token bridge to the C++ code generator. Use `fastmoor` instead.
//!
//! The compiler's tokens are flattened once into plain records (spans stay
//! here, in a table, and travel as ids), handed to the core through the C ABI,
//! and the records it returns are rebuilt into a token stream with the spans
//! they reference (an id with the top bit set is that span resolved at the
//! mixed site: how the core writes hygienic locals). Input trees the core hands
//! back unchanged come back as references, and go out as clones of the
//! compiler's own trees. The core never throws
//! across the boundary; an internal error comes back as a message and becomes
//! a panic here.

extern crate proc_macro;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

// Users read the docs of the re-export `fastmoor::fastmoor`, which rustdoc
// joins with this item's own; so this text shows only in this crate's docs.
#[cfg_attr(doc, doc = "Generates pin projections for a struct or an enum: use it as `fastmoor::fastmoor`, documented there.")]
#[proc_macro_attribute]
pub fn fastmoor(args: TokenStream, input: TokenStream) -> TokenStream {
    expand(Entry::Fastmoor, args, input)
}

// As for `fastmoor`: users read the docs of `fastmoor::pinned_drop`.
#[cfg_attr(
    doc,
    doc = "Turns an `impl PinnedDrop for T` block into the drop code of a `#[fastmoor(PinnedDrop)]` type: use it as `fastmoor::pinned_drop`, documented there."
)]
#[proc_macro_attribute]
pub fn pinned_drop(args: TokenStream, input: TokenStream) -> TokenStream {
    expand(Entry::PinnedDrop, args, input)
}

/// The derive `#[fastmoor]` adds to the item; not for direct use.
#[doc(hidden)]
#[proc_macro_derive(__FastmoorInternalDerive, attributes(pin))]
pub fn __fastmoor_internal_derive(input: TokenStream) -> TokenStream {
    expand(Entry::Derive, TokenStream::new(), input)
}

#[derive(Clone, Copy)]
#[repr(u32)]
enum Entry {
    Fastmoor = 0,
    PinnedDrop = 1,
    Derive = 2,
}

// The wire format, mirrored from `core/src/bridge.h`, where it is defined
// (the test `wire_format_matches_bridge_h` compares every constant, size and
// offset with that header).

/// `RawToken::kind`.
const KIND_IDENT: u8 = 0;
const KIND_PUNCT: u8 = 1;
const KIND_LITERAL: u8 = 2;
const KIND_GROUP: u8 = 3;
/// Output only: the input tree of record number `children` (args first, then
/// the item), unchanged; no child records follow. It is handed back as a
/// clone of the compiler's own tree: no interning, parsing or span setting,
/// and a group keeps its own delimiter spans (a rebuilt one has one span for
/// both, while errors that point at an open delimiter, `#[pin(x)]` underlines
/// the `(`, need the original's).
const KIND_INPUT_TREE: u8 = 4;
/// Output only: a run of trees as source text, every token at the call site;
/// parsed in one call (why: `core/src/bridge.cpp`).
const KIND_SOURCE: u8 = 5;
/// `RawToken::flag` of a punct.
const SPACING_ALONE: u8 = 0;
const SPACING_JOINT: u8 = 1;
/// `RawToken::flag` of a group.
const DELIMITER_PARENTHESIS: u8 = 0;
const DELIMITER_BRACE: u8 = 1;
const DELIMITER_BRACKET: u8 = 2;
const DELIMITER_NONE: u8 = 3;
/// Span id 0 is the call site: new tokens start there, so it is never set again.
const SPAN_CALL_SITE: u32 = 0;
/// A span id with this bit set is the span `id & !SPAN_MIXED_SITE_BIT`
/// resolved at the mixed site: the core writes generated locals (`__guard`,
/// `__self`) with it, so they point at the user's code but no user name can
/// capture them.
const SPAN_MIXED_SITE_BIT: u32 = 1 << 31;
/// `fastmoor_expand` status.
const STATUS_OK: i32 = 0;

/// One token tree, as the core reads and writes it. Groups are followed by
/// their `children` direct child trees.
#[repr(C)]
#[derive(Clone, Copy)]
struct RawToken {
    kind: u8,
    flag: u8,
    reserved: u16,
    span: u32,
    open_span: u32,
    close_span: u32,
    text_offset: u32,
    text_len: u32,
    children: u32,
}

#[repr(C)]
struct RawInput {
    tokens: *const RawToken,
    len: usize,
    text: *const u8,
    text_len: usize,
}

#[repr(C)]
struct RawOutput {
    tokens: *const RawToken,
    len: usize,
    text: *const u8,
    text_len: usize,
}

// The layout bridge.h asserts too.
const _: () = {
    use std::mem::{align_of, offset_of, size_of};
    assert!(size_of::<RawToken>() == 28 && align_of::<RawToken>() == 4);
    assert!(offset_of!(RawToken, kind) == 0 && offset_of!(RawToken, flag) == 1 && offset_of!(RawToken, reserved) == 2);
    assert!(offset_of!(RawToken, span) == 4 && offset_of!(RawToken, open_span) == 8 && offset_of!(RawToken, close_span) == 12);
    assert!(offset_of!(RawToken, text_offset) == 16 && offset_of!(RawToken, text_len) == 20 && offset_of!(RawToken, children) == 24);
    let w = size_of::<usize>();
    assert!(size_of::<RawInput>() == 4 * w && size_of::<RawOutput>() == 4 * w);
    assert!(offset_of!(RawInput, tokens) == 0 && offset_of!(RawInput, len) == w);
    assert!(offset_of!(RawInput, text) == 2 * w && offset_of!(RawInput, text_len) == 3 * w);
    assert!(offset_of!(RawOutput, tokens) == 0 && offset_of!(RawOutput, len) == w);
    assert!(offset_of!(RawOutput, text) == 2 * w && offset_of!(RawOutput, text_len) == 3 * w);
};

extern "C" {
    fn fastmoor_expand(entry: u32, args: RawInput, item: RawInput, out: *mut *mut RawOutput) -> i32;
    fn fastmoor_free(out: *mut RawOutput);
}

/// Flattened token streams of one call, and the span table they index.
#[derive(Default)]
struct Flat {
    tokens: Vec<RawToken>,
    text: String,
}

/// What one call hands the core and gets back by id: every span it sent, and
/// every input tree (in record order, args first) for `KIND_INPUT_TREE`.
struct Table {
    spans: Vec<Span>,
    trees: Vec<TokenTree>,
}

/// The span of an id of the output: one the input sent, or one of those
/// resolved at the mixed site.
fn span_of(spans: &[Span], id: u32) -> Span {
    let index = (id & !SPAN_MIXED_SITE_BIT) as usize;
    let span = if index < spans.len() { spans[index] } else { Span::call_site() };
    if id & SPAN_MIXED_SITE_BIT != 0 {
        return Span::mixed_site().located_at(span);
    }
    span
}

// The per-token loops below run at opt-level 0 in users' builds, where every
// generic std helper (`last_mut`, `get`, `try_from`, `expect`, an iterator's
// `next`) is a call into code compiled without optimisation: they keep their
// state in locals, index slices directly and check the limits of ids and
// offsets once per call instead of once per token.

// Ids and offsets are cut to 32 bits per token; the limits are checked at the end.
#[allow(clippy::cast_possible_truncation)]
fn flatten(stream: TokenStream, table: &mut Table, flat: &mut Flat) {
    // An enclosing stream still being walked, its group's record and the
    // number of its direct children so far.
    struct Open {
        iter: proc_macro::token_stream::IntoIter,
        record: usize,
        children: u32,
    }
    // Depth first, iteratively: deeply nested input must not exhaust the stack.
    let mut stack: Vec<Open> = Vec::new();
    let mut iter = stream.into_iter();
    let mut record = usize::MAX; // the current group's record; none at the top
    let mut children = 0u32;
    loop {
        let Some(tree) = iter.next() else {
            if record != usize::MAX {
                flat.tokens[record].children = children;
            }
            match stack.pop() {
                Some(open) => {
                    iter = open.iter;
                    record = open.record;
                    children = open.children;
                    continue;
                }
                None => break,
            }
        };
        children += 1;
        let mut raw = RawToken { kind: KIND_IDENT, flag: 0, reserved: 0, span: 0, open_span: 0, close_span: 0, text_offset: 0, text_len: 0, children: 0 };
        let id = table.spans.len() as u32;
        let start = flat.text.len();
        match tree {
            TokenTree::Group(ref g) => {
                raw.kind = KIND_GROUP;
                raw.flag = match g.delimiter() {
                    Delimiter::Parenthesis => DELIMITER_PARENTHESIS,
                    Delimiter::Brace => DELIMITER_BRACE,
                    Delimiter::Bracket => DELIMITER_BRACKET,
                    Delimiter::None => DELIMITER_NONE,
                };
                raw.span = id;
                raw.open_span = id + 1;
                raw.close_span = id + 2;
                table.spans.push(g.span());
                table.spans.push(g.span_open());
                table.spans.push(g.span_close());
                flat.tokens.push(raw);
                let inner = g.stream().into_iter();
                stack.push(Open { iter: std::mem::replace(&mut iter, inner), record, children });
                record = flat.tokens.len() - 1;
                children = 0;
            }
            TokenTree::Ident(ref i) => {
                raw.span = id;
                table.spans.push(i.span());
                write_text(&mut flat.text, i);
            }
            TokenTree::Punct(ref p) => {
                raw.kind = KIND_PUNCT;
                raw.flag = if p.spacing() == Spacing::Joint { SPACING_JOINT } else { SPACING_ALONE };
                raw.span = id;
                table.spans.push(p.span());
                flat.text.push(p.as_char());
            }
            TokenTree::Literal(ref l) => {
                raw.kind = KIND_LITERAL;
                raw.span = id;
                table.spans.push(l.span());
                write_text(&mut flat.text, l);
            }
        }
        if raw.kind != KIND_GROUP {
            raw.text_offset = start as u32;
            raw.text_len = (flat.text.len() - start) as u32;
            flat.tokens.push(raw);
        }
        // The tree of this record, for `KIND_INPUT_TREE` records of the output.
        table.trees.push(tree);
    }
    // Past these limits the ids and offsets above are wrong.
    assert!(table.spans.len() <= SPAN_MIXED_SITE_BIT as usize, "too many tokens");
    assert!(u32::try_from(flat.text.len()).is_ok(), "token text too long");
}

/// Writes a token's text straight into the buffer: no string per token.
fn write_text(text: &mut String, token: &dyn std::fmt::Display) {
    use std::fmt::Write;
    assert!(write!(text, "{token}").is_ok(), "writing to a String");
}

/// Frees the core's output when dropped, also when rebuilding panics.
struct Output(*mut RawOutput);

impl Drop for Output {
    fn drop(&mut self) {
        // SAFETY: the pointer came from `fastmoor_expand` and is freed once, here.
        unsafe { fastmoor_free(self.0) };
    }
}

fn expand(entry: Entry, args: TokenStream, item: TokenStream) -> TokenStream {
    let mut table = Table { spans: vec![Span::call_site()], trees: Vec::new() };
    let mut flat_args = Flat::default();
    let mut flat_item = Flat::default();
    flatten(args, &mut table, &mut flat_args);
    flatten(item, &mut table, &mut flat_item);
    let input = |f: &Flat| RawInput { tokens: f.tokens.as_ptr(), len: f.tokens.len(), text: f.text.as_ptr(), text_len: f.text.len() };
    let mut out: *mut RawOutput = std::ptr::null_mut();
    // SAFETY: the inputs borrow live buffers for the duration of the call; the
    // core writes a pointer to an output it allocated, which `Output` frees.
    let status = unsafe { fastmoor_expand(entry as u32, input(&flat_args), input(&flat_item), std::ptr::addr_of_mut!(out)) };
    assert!(!out.is_null(), "fastmoor: the code generator ran out of memory");
    let out = Output(out);
    // SAFETY: a non-null output stays valid until `fastmoor_free`.
    let output = unsafe { &*out.0 };
    let text = if output.text_len == 0 {
        &[][..]
    } else {
        // SAFETY: the core guarantees `text` points to `text_len` bytes.
        unsafe { std::slice::from_raw_parts(output.text, output.text_len) }
    };
    let text = std::str::from_utf8(text).expect("fastmoor: the code generator returned text that is not UTF-8");
    // An internal error of the core becomes a panic, which rustc reports as
    // "proc macro panicked" with the message.
    assert!(status == STATUS_OK, "{text}");
    let tokens: &[RawToken] = if output.len == 0 {
        &[]
    } else {
        // SAFETY: the core guarantees `tokens` points to `len` records.
        unsafe { std::slice::from_raw_parts(output.tokens, output.len) }
    };
    rebuild(tokens, text, &table)
}

/// The trees of one stream being rebuilt: single trees, and streams parsed
/// from source runs, joined in order when the stream is complete.
#[derive(Default)]
struct Builder {
    trees: Vec<TokenTree>,
    streams: Vec<TokenStream>,
}

impl Builder {
    fn push_stream(&mut self, stream: TokenStream) {
        if !self.trees.is_empty() {
            self.streams.push(self.trees.drain(..).collect());
        }
        self.streams.push(stream);
    }

    fn finish(mut self) -> TokenStream {
        if self.streams.is_empty() {
            return self.trees.into_iter().collect();
        }
        if !self.trees.is_empty() {
            self.streams.push(self.trees.into_iter().collect());
        }
        self.streams.into_iter().collect()
    }
}

// Plain steps per record: this runs at opt-level 0 in users' builds, where
// every method call (`last_mut`, `expect`, a closure) is a real call. The
// stream being filled and its group are locals; the stack holds only the
// enclosing ones.
fn rebuild(tokens: &[RawToken], text: &str, table: &Table) -> TokenStream {
    struct Frame {
        out: Builder,
        remaining: u32,
        group: RawToken,
    }
    let mut stack: Vec<Frame> = Vec::new();
    let mut out = Builder::default();
    // Records of the current group still to come; the top level has no count.
    let mut remaining = u32::MAX;
    let mut group = RawToken { kind: KIND_GROUP, flag: 0, reserved: 0, span: 0, open_span: 0, close_span: 0, text_offset: 0, text_len: 0, children: 0 };
    let spans: &[Span] = &table.spans;
    let trees: &[TokenTree] = &table.trees;
    let bytes = text.as_bytes();
    let mut next = 0;
    while next < tokens.len() {
        let raw = tokens[next];
        next += 1;
        if remaining != u32::MAX {
            remaining -= 1;
        }
        match raw.kind {
            KIND_IDENT => {
                let span = span_of(spans, raw.span);
                let s = token_text(text, raw);
                let at = raw.text_offset as usize;
                let ident = if s.len() > 2 && bytes[at] == b'r' && bytes[at + 1] == b'#' {
                    Ident::new_raw(&s[2..], span)
                } else {
                    Ident::new(s, span)
                };
                out.trees.push(TokenTree::Ident(ident));
            }
            KIND_PUNCT => {
                // The core writes every punct as its one ASCII character.
                let at = raw.text_offset as usize;
                assert!(raw.text_len != 0 && at < bytes.len(), "fastmoor: punct without text");
                let spacing = if raw.flag == SPACING_JOINT { Spacing::Joint } else { Spacing::Alone };
                let mut punct = Punct::new(bytes[at] as char, spacing);
                // New tokens start at the call site: setting that again would be
                // one more round trip to the compiler per token.
                if raw.span != SPAN_CALL_SITE {
                    punct.set_span(span_of(spans, raw.span));
                }
                out.trees.push(TokenTree::Punct(punct));
            }
            KIND_LITERAL => {
                let s = token_text(text, raw);
                let mut lit: Literal = s.parse().unwrap_or_else(|_| panic!("fastmoor: invalid literal `{s}`"));
                if raw.span != SPAN_CALL_SITE {
                    lit.set_span(span_of(spans, raw.span));
                }
                out.trees.push(TokenTree::Literal(lit));
            }
            KIND_GROUP => {
                // Room for every child at once: a child is at most one tree, and
                // the records still to come bound a malformed count.
                let room = (raw.children as usize).min(tokens.len() - next);
                let inner = Builder { trees: Vec::with_capacity(room), streams: Vec::new() };
                stack.push(Frame { out: std::mem::replace(&mut out, inner), remaining, group });
                remaining = raw.children;
                group = raw;
            }
            KIND_INPUT_TREE => {
                let index = raw.children as usize;
                assert!(index < trees.len(), "fastmoor: unknown input tree");
                out.trees.push(trees[index].clone());
            }
            KIND_SOURCE => {
                let s = token_text(text, raw);
                let stream: TokenStream = s.parse().unwrap_or_else(|_| panic!("fastmoor: invalid source run `{s}`"));
                out.push_stream(stream);
            }
            _ => panic!("fastmoor: unknown token record"),
        }
        // Close every group whose children are complete.
        while remaining == 0 {
            let delimiter = match group.flag {
                DELIMITER_PARENTHESIS => Delimiter::Parenthesis,
                DELIMITER_BRACE => Delimiter::Brace,
                DELIMITER_BRACKET => Delimiter::Bracket,
                _ => Delimiter::None,
            };
            let mut g = Group::new(delimiter, out.finish());
            if group.span != SPAN_CALL_SITE {
                g.set_span(span_of(spans, group.span));
            }
            let parent = stack.pop().expect("fastmoor: unbalanced token records");
            out = parent.out;
            remaining = parent.remaining;
            group = parent.group;
            out.trees.push(TokenTree::Group(g));
        }
    }
    assert!(stack.is_empty(), "fastmoor: truncated token records");
    out.finish()
}

/// The text of a record: a slice of the output's text.
fn token_text(text: &str, raw: RawToken) -> &str {
    let start = raw.text_offset as usize;
    match text.get(start..start + raw.text_len as usize) {
        Some(s) => s,
        None => panic!("fastmoor: token text out of range"),
    }
}

#[cfg(test)]
mod tests {
    use super::*;
    use std::mem::{offset_of, size_of};

    /// Every constant of the wire format, by its name in bridge.h.
    const CONSTANTS: &[(&str, i64)] = &[
        ("FM_KIND_IDENT", KIND_IDENT as i64),
        ("FM_KIND_PUNCT", KIND_PUNCT as i64),
        ("FM_KIND_LITERAL", KIND_LITERAL as i64),
        ("FM_KIND_GROUP", KIND_GROUP as i64),
        ("FM_KIND_INPUT_TREE", KIND_INPUT_TREE as i64),
        ("FM_KIND_SOURCE", KIND_SOURCE as i64),
        ("FM_SPACING_ALONE", SPACING_ALONE as i64),
        ("FM_SPACING_JOINT", SPACING_JOINT as i64),
        ("FM_DELIMITER_PARENTHESIS", DELIMITER_PARENTHESIS as i64),
        ("FM_DELIMITER_BRACE", DELIMITER_BRACE as i64),
        ("FM_DELIMITER_BRACKET", DELIMITER_BRACKET as i64),
        ("FM_DELIMITER_NONE", DELIMITER_NONE as i64),
        ("FM_SPAN_CALL_SITE", SPAN_CALL_SITE as i64),
        ("FM_SPAN_MIXED_SITE_BIT", SPAN_MIXED_SITE_BIT as i64),
        ("FM_ENTRY_FASTMOOR", Entry::Fastmoor as i64),
        ("FM_ENTRY_PINNED_DROP", Entry::PinnedDrop as i64),
        ("FM_ENTRY_DERIVE", Entry::Derive as i64),
        ("FM_OK", STATUS_OK as i64),
    ];

    fn number(s: &str) -> i64 {
        let s = s.trim().trim_end_matches(['u', 'U']);
        match s.strip_prefix("0x") {
            Some(hex) => i64::from_str_radix(hex, 16).expect("hex constant"),
            None => s.parse().expect("constant"),
        }
    }

    #[test]
    fn wire_format_matches_bridge_h() {
        let header = include_str!("../core/src/bridge.h");
        let code: String = header.lines().map(|l| l.split("//").next().unwrap_or("")).collect::<Vec<_>>().join("\n");
        // `FM_NAME = VALUE` in the enums, and the layout asserts.
        let mut defined = Vec::new();
        for piece in code.split(['{', ',', '}', ';']) {
            let piece = piece.trim();
            if let Some((name, value)) = piece.split_once(" = ") {
                if name.starts_with("FM_") && !name.contains(' ') {
                    defined.push((name.to_owned(), number(value)));
                }
            }
        }
        let mut expected: Vec<(String, i64)> = CONSTANTS.iter().map(|&(n, v)| (n.to_owned(), v)).collect();
        // FM_INTERNAL_ERROR is only ever compared against FM_OK.
        defined.retain(|(n, _)| n != "FM_INTERNAL_ERROR");
        defined.sort();
        expected.sort();
        assert_eq!(defined, expected, "the constants of bridge.h and lib.rs differ");

        let w = size_of::<usize>();
        let fields = [
            ("sizeof(FmToken)", size_of::<RawToken>()),
            ("offsetof(FmToken, kind)", offset_of!(RawToken, kind)),
            ("offsetof(FmToken, flag)", offset_of!(RawToken, flag)),
            ("offsetof(FmToken, reserved)", offset_of!(RawToken, reserved)),
            ("offsetof(FmToken, span)", offset_of!(RawToken, span)),
            ("offsetof(FmToken, open_span)", offset_of!(RawToken, open_span)),
            ("offsetof(FmToken, close_span)", offset_of!(RawToken, close_span)),
            ("offsetof(FmToken, text_offset)", offset_of!(RawToken, text_offset)),
            ("offsetof(FmToken, text_len)", offset_of!(RawToken, text_len)),
            ("offsetof(FmToken, children)", offset_of!(RawToken, children)),
            ("sizeof(FmInput)", size_of::<RawInput>()),
            ("offsetof(FmInput, tokens)", offset_of!(RawInput, tokens)),
            ("offsetof(FmInput, len)", offset_of!(RawInput, len)),
            ("offsetof(FmInput, text)", offset_of!(RawInput, text)),
            ("offsetof(FmInput, text_len)", offset_of!(RawInput, text_len)),
            ("sizeof(FmOutput)", size_of::<RawOutput>()),
            ("offsetof(FmOutput, tokens)", offset_of!(RawOutput, tokens)),
            ("offsetof(FmOutput, len)", offset_of!(RawOutput, len)),
            ("offsetof(FmOutput, text)", offset_of!(RawOutput, text)),
            ("offsetof(FmOutput, text_len)", offset_of!(RawOutput, text_len)),
        ];
        let mut asserted = 0;
        for line in header.lines() {
            let Some(rest) = line.trim().strip_prefix("static_assert(") else { continue };
            let Some((lhs, rhs)) = rest.split_once(" == ") else { continue };
            let Some(&(_, actual)) = fields.iter().find(|(f, _)| *f == lhs) else { continue };
            let rhs = rhs.split(',').next().expect("value");
            // `N` or `N * sizeof(void*)`.
            let value = match rhs.split_once(" * sizeof(void*)") {
                Some((n, _)) => usize::try_from(number(n)).expect("size") * w,
                None => usize::try_from(number(rhs)).expect("size"),
            };
            assert_eq!(actual, value, "{lhs} differs between bridge.h and lib.rs");
            asserted += 1;
        }
        assert_eq!(asserted, fields.len(), "bridge.h asserts a different set of sizes and offsets");
    }
}
