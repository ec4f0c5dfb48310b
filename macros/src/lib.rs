//! Implementation detail of the `fastmoor` crate: the macro declarations and
//! the token bridge to the C++ code generator. Use `fastmoor` instead.
//!
//! The compiler's tokens are flattened once into plain records (spans stay
//! here, in a table, and travel as ids), handed to the core through the C ABI,
//! and the records it returns are rebuilt into a token stream with the spans
//! they reference (an id with the top bit set is that span resolved at the
//! mixed site: how the core writes hygienic locals). The core never throws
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

/// One token tree, as the core reads and writes it.
#[repr(C)]
#[derive(Clone, Copy)]
struct RawToken {
    kind: u8, // 0 ident, 1 punct, 2 literal, 3 group
    flag: u8, // punct: 0 alone, 1 joint; group: 0 (), 1 {}, 2 [], 3 none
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

struct Spans(Vec<Span>);

/// A span id with this bit set is the span `id & !MIXED_SITE` resolved at the
/// mixed site: the core writes generated locals (`__guard`, `__self`) with
/// it, so they point at the user's code but no user name can capture them.
const MIXED_SITE: u32 = 1 << 31;

impl Spans {
    fn id(&mut self, span: Span) -> u32 {
        self.0.push(span);
        let id = u32::try_from(self.0.len() - 1).expect("too many tokens");
        assert!(id & MIXED_SITE == 0, "too many tokens");
        id
    }

    fn get(&self, id: u32) -> Span {
        if id & MIXED_SITE != 0 {
            return Span::mixed_site().located_at(self.get(id & !MIXED_SITE));
        }
        self.0.get(id as usize).copied().unwrap_or_else(Span::call_site)
    }
}

/// The input groups by the id of their whole span, with where their records
/// lie (which input, index), so an output group that is an unchanged copy of
/// one can be handed back as the original. A rebuilt `Group` has one span for
/// both delimiters, the original keeps its own open and close spans (errors
/// that point at an open delimiter need them).
#[derive(Default)]
struct Originals(Vec<Option<(Group, usize, usize)>>);

impl Originals {
    fn record(&mut self, span_id: u32, group: Group, input: usize, index: usize) {
        let id = span_id as usize;
        if self.0.len() <= id {
            self.0.resize_with(id + 1, || None);
        }
        self.0[id] = Some((group, input, index));
    }

    /// The original group if the output subtree at `at` is a copy of it:
    /// every record the same (kind, spacing or delimiter, span ids, text,
    /// children). Returns it and the number of records the subtree spans.
    fn unchanged(&self, out: &[RawToken], out_text: &str, at: usize, inputs: [&Flat; 2]) -> Option<(Group, usize)> {
        let (group, input, index) = self.0.get(out[at].span as usize)?.as_ref()?;
        let input = inputs[*input];
        let len = subtree_len(out, at)?;
        if subtree_len(&input.tokens, *index)? != len {
            return None;
        }
        for k in 0..len {
            let (a, b) = (&out[at + k], &input.tokens[index + k]);
            let same = a.kind == b.kind
                && a.flag == b.flag
                && a.span == b.span
                && a.children == b.children
                && (a.kind != 3 || (a.open_span == b.open_span && a.close_span == b.close_span))
                && (a.kind == 3 || text(a, out_text) == text(b, &input.text));
            if !same {
                return None;
            }
        }
        Some((group.clone(), len))
    }
}

/// The text of a record.
fn text<'a>(t: &RawToken, all: &'a str) -> Option<&'a str> {
    all.get(t.text_offset as usize..(t.text_offset + t.text_len) as usize)
}

/// The number of records of the tree starting at `at`, itself included.
fn subtree_len(tokens: &[RawToken], at: usize) -> Option<usize> {
    let mut pending = tokens.get(at).map_or(0, |t| if t.kind == 3 { t.children } else { 0 });
    let mut i = at + 1;
    while pending > 0 {
        let t = tokens.get(i)?;
        pending -= 1;
        if t.kind == 3 {
            pending += t.children;
        }
        i += 1;
    }
    Some(i - at)
}

fn flatten(stream: TokenStream, spans: &mut Spans, originals: &mut Originals, input: usize, flat: &mut Flat) {
    // Depth first, iteratively: deeply nested input must not exhaust the stack.
    let mut stack = vec![stream.into_iter()];
    let mut counts: Vec<usize> = vec![usize::MAX]; // record index of each open group
    while let Some(iter) = stack.last_mut() {
        let Some(tree) = iter.next() else {
            stack.pop();
            counts.pop();
            continue;
        };
        // Each group counts its direct children as they are pushed.
        let parent = *counts.last().expect("frame");
        if parent != usize::MAX {
            flat.tokens[parent].children += 1;
        }
        let mut raw = RawToken { kind: 0, flag: 0, reserved: 0, span: 0, open_span: 0, close_span: 0, text_offset: 0, text_len: 0, children: 0 };
        match tree {
            TokenTree::Group(g) => {
                raw.kind = 3;
                raw.flag = match g.delimiter() {
                    Delimiter::Parenthesis => 0,
                    Delimiter::Brace => 1,
                    Delimiter::Bracket => 2,
                    Delimiter::None => 3,
                };
                raw.span = spans.id(g.span());
                raw.open_span = spans.id(g.span_open());
                raw.close_span = spans.id(g.span_close());
                originals.record(raw.span, g.clone(), input, flat.tokens.len());
                flat.tokens.push(raw);
                counts.push(flat.tokens.len() - 1);
                stack.push(g.stream().into_iter());
            }
            TokenTree::Ident(i) => {
                raw.span = spans.id(i.span());
                push_text(&mut raw, &mut flat.text, &i.to_string());
                flat.tokens.push(raw);
            }
            TokenTree::Punct(p) => {
                raw.kind = 1;
                raw.flag = u8::from(p.spacing() == Spacing::Joint);
                raw.span = spans.id(p.span());
                let mut buf = [0u8; 4];
                push_text(&mut raw, &mut flat.text, p.as_char().encode_utf8(&mut buf));
                flat.tokens.push(raw);
            }
            TokenTree::Literal(l) => {
                raw.kind = 2;
                raw.span = spans.id(l.span());
                push_text(&mut raw, &mut flat.text, &l.to_string());
                flat.tokens.push(raw);
            }
        }
    }
}

fn push_text(raw: &mut RawToken, text: &mut String, s: &str) {
    raw.text_offset = u32::try_from(text.len()).expect("token text too long");
    raw.text_len = u32::try_from(s.len()).expect("token text too long");
    text.push_str(s);
}

fn expand(entry: Entry, args: TokenStream, item: TokenStream) -> TokenStream {
    let mut spans = Spans(vec![Span::call_site()]);
    let mut flat_args = Flat::default();
    let mut flat_item = Flat::default();
    let mut originals = Originals::default();
    flatten(args, &mut spans, &mut originals, 0, &mut flat_args);
    flatten(item, &mut spans, &mut originals, 1, &mut flat_item);
    let input = |f: &Flat| RawInput { tokens: f.tokens.as_ptr(), len: f.tokens.len(), text: f.text.as_ptr(), text_len: f.text.len() };
    let mut out: *mut RawOutput = std::ptr::null_mut();
    // SAFETY: the inputs borrow live buffers for the duration of the call; the
    // core writes a pointer to an output it allocated, which we free below.
    let status = unsafe { fastmoor_expand(entry as u32, input(&flat_args), input(&flat_item), std::ptr::addr_of_mut!(out)) };
    assert!(!out.is_null(), "fastmoor: the code generator ran out of memory");
    // SAFETY: a non-null output stays valid until `fastmoor_free`.
    let output = unsafe { &*out };
    let text = if output.text_len == 0 {
        &[][..]
    } else {
        // SAFETY: the core guarantees `text` points to `text_len` bytes.
        unsafe { std::slice::from_raw_parts(output.text, output.text_len) }
    };
    let text = std::str::from_utf8(text).map(str::to_owned);
    let tokens: Vec<RawToken> = if output.len == 0 {
        Vec::new()
    } else {
        // SAFETY: the core guarantees `tokens` points to `len` records.
        unsafe { std::slice::from_raw_parts(output.tokens, output.len) }.to_vec()
    };
    // SAFETY: `out` came from the core and is freed exactly once.
    unsafe { fastmoor_free(out) };
    let text = text.expect("fastmoor: the code generator returned text that is not UTF-8");
    // An internal error of the core becomes a panic, which rustc reports as
    // "proc macro panicked" with the message.
    assert!(status == 0, "{text}");
    rebuild(&tokens, &text, &spans, &originals, [&flat_args, &flat_item])
}

fn rebuild(tokens: &[RawToken], text: &str, spans: &Spans, originals: &Originals, inputs: [&Flat; 2]) -> TokenStream {
    struct Frame {
        out: Vec<TokenTree>,
        remaining: u32,
        group: Option<RawToken>,
    }
    let mut stack = vec![Frame { out: Vec::new(), remaining: u32::MAX, group: None }];
    let mut i = 0;
    loop {
        // Close every group whose children are complete.
        while stack.len() > 1 && stack.last().is_some_and(|f| f.remaining == 0) {
            let frame = stack.pop().expect("frame");
            let raw = frame.group.expect("group frame");
            let delimiter = match raw.flag {
                0 => Delimiter::Parenthesis,
                1 => Delimiter::Brace,
                2 => Delimiter::Bracket,
                _ => Delimiter::None,
            };
            let mut group = Group::new(delimiter, frame.out.into_iter().collect());
            // New tokens start at the call site: setting that again would be
            // one more round trip to the compiler per token.
            if raw.span != 0 {
                group.set_span(spans.get(raw.span));
            }
            stack.last_mut().expect("parent").out.push(TokenTree::Group(group));
        }
        if i >= tokens.len() {
            break;
        }
        let raw = tokens[i];
        let frame = stack.last_mut().expect("frame");
        if frame.remaining != u32::MAX {
            frame.remaining -= 1;
        }
        if raw.kind == 3 {
            if let Some((group, len)) = originals.unchanged(tokens, text, i, inputs) {
                frame.out.push(TokenTree::Group(group));
                i += len;
                continue;
            }
        }
        i += 1;
        let span = spans.get(raw.span);
        let s = || &text[raw.text_offset as usize..(raw.text_offset + raw.text_len) as usize];
        match raw.kind {
            0 => {
                let s = s();
                let ident = match s.strip_prefix("r#") {
                    Some(raw_name) => Ident::new_raw(raw_name, span),
                    None => Ident::new(s, span),
                };
                frame.out.push(TokenTree::Ident(ident));
            }
            1 => {
                let ch = s().chars().next().expect("punct text");
                let spacing = if raw.flag == 1 { Spacing::Joint } else { Spacing::Alone };
                let mut punct = Punct::new(ch, spacing);
                if raw.span != 0 {
                    punct.set_span(span);
                }
                frame.out.push(TokenTree::Punct(punct));
            }
            2 => {
                let mut lit: Literal = s().parse().unwrap_or_else(|_| panic!("fastmoor: invalid literal `{}`", s()));
                if raw.span != 0 {
                    lit.set_span(span);
                }
                frame.out.push(TokenTree::Literal(lit));
            }
            _ => stack.push(Frame { out: Vec::new(), remaining: raw.children, group: Some(raw) }),
        }
    }
    let top = stack.pop().expect("top frame");
    top.out.into_iter().collect()
}
