//! The floor of the expansion benchmark: an attribute that only converts the
//! item's tokens into plain records and back, as the real bridge does, and
//! returns them unchanged.

extern crate proc_macro;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, TokenStream, TokenTree};

enum Record {
    Ident(String, proc_macro::Span),
    Punct(char, Spacing, proc_macro::Span),
    Literal(String, proc_macro::Span),
    Group(Delimiter, proc_macro::Span, usize),
}

fn flatten(stream: TokenStream, out: &mut Vec<Record>) -> usize {
    let mut n = 0;
    for tree in stream {
        n += 1;
        match tree {
            TokenTree::Ident(i) => out.push(Record::Ident(i.to_string(), i.span())),
            TokenTree::Punct(p) => out.push(Record::Punct(p.as_char(), p.spacing(), p.span())),
            TokenTree::Literal(l) => out.push(Record::Literal(l.to_string(), l.span())),
            TokenTree::Group(g) => {
                let at = out.len();
                out.push(Record::Group(g.delimiter(), g.span(), 0));
                let children = flatten(g.stream(), out);
                if let Record::Group(_, _, c) = &mut out[at] {
                    *c = children;
                }
            }
        }
    }
    n
}

fn rebuild(records: &[Record], at: &mut usize, count: usize) -> TokenStream {
    let mut out = Vec::with_capacity(count);
    for _ in 0..count {
        let r = &records[*at];
        *at += 1;
        out.push(match r {
            Record::Ident(s, span) => TokenTree::Ident(match s.strip_prefix("r#") {
                Some(raw) => Ident::new_raw(raw, *span),
                None => Ident::new(s, *span),
            }),
            Record::Punct(c, spacing, span) => {
                let mut p = Punct::new(*c, *spacing);
                p.set_span(*span);
                TokenTree::Punct(p)
            }
            Record::Literal(s, span) => {
                let mut l: Literal = s.parse().expect("literal");
                l.set_span(*span);
                TokenTree::Literal(l)
            }
            Record::Group(d, span, n) => {
                let mut g = Group::new(*d, rebuild(records, at, *n));
                g.set_span(*span);
                TokenTree::Group(g)
            }
        });
    }
    out.into_iter().collect()
}

/// Returns the item unchanged, after a round trip through plain records.
#[proc_macro_attribute]
pub fn floor(_args: TokenStream, item: TokenStream) -> TokenStream {
    let mut records = Vec::new();
    let n = flatten(item, &mut records);
    rebuild(&records, &mut 0, n)
}
