//! `#[pinned_drop]` bodies: statements that use `self`, `Self`, `Self::X` and
//! `Self { .. }` in the positions a method body allows (patterns, types,
//! paths, macro arguments, format captures, closures, nested items). `Mark`
//! statements record the order in which the body runs.

use crate::model::*;
use crate::rng::Rng;

/// The statements of the fixed table; `applies` says which ones fit an item.
const SIMPLE: usize = 42;

fn applies(k: usize, item: &Item) -> bool {
    let multi = item.is_enum && item.variants.len() > 1;
    if skip_known() {
        // `self` and `Self` inside macro calls, and `Self::Variant` in an enum's body.
        if matches!(k, 10 | 11 | 13 | 14 | 15 | 16 | 17 | 20 | 27 | 28 | 32 | 35 | 37 | 40 | 41) {
            return false;
        }
        if item.is_enum && matches!(k, 18 | 19) {
            return false;
        }
    }
    let (_, has_ref, _) = crate::render::has_methods(item);
    match k {
        20 => multi,
        38 => has_ref,
        _ => k < SIMPLE,
    }
}

pub fn gen_body(rng: &mut Rng, item: &Item) -> Vec<Stmt> {
    let mut next_mark = 1;
    let mut body = gen_stmts(rng, item, 0, &mut next_mark);
    let last = rng.below(8);
    if last == 0 && crate::render::has_methods(item).0 {
        body.push(Stmt::Simple(SIMPLE));
    } else if last == 1 || last == 2 {
        body.push(Stmt::Simple(SIMPLE + last));
    }
    body
}

fn gen_stmts(rng: &mut Rng, item: &Item, depth: usize, next_mark: &mut u32) -> Vec<Stmt> {
    let n = 1 + rng.below(if depth == 0 { 7 } else { 3 });
    let mut out = Vec::new();
    for _ in 0..n {
        let s = match rng.below(if depth >= 2 { 4 } else { 10 }) {
            0 => {
                *next_mark += 1;
                Stmt::Mark(*next_mark - 1)
            }
            1..=3 => loop {
                let k = rng.below(SIMPLE);
                if applies(k, item) {
                    break Stmt::Simple(k);
                }
            },
            4 => Stmt::Block(gen_stmts(rng, item, depth + 1, next_mark), rng.chance(50) && !skip_known()),
            5 => Stmt::If(gen_stmts(rng, item, depth + 1, next_mark)),
            6 => Stmt::Loop(gen_stmts(rng, item, depth + 1, next_mark)),
            7 => Stmt::Closure(gen_stmts(rng, item, depth + 1, next_mark)),
            8 if !skip_known() => Stmt::TtMac(gen_stmts(rng, item, depth + 1, next_mark)),
            8 => Stmt::Closure(gen_stmts(rng, item, depth + 1, next_mark)),
            _ => loop {
                let k = rng.below(SIMPLE);
                if applies(k, item) {
                    break Stmt::Simple(k);
                }
            },
        };
        out.push(s);
    }
    out
}

/// The marks the body records, in the order it runs them.
pub fn marks(stmts: &[Stmt], out: &mut Vec<u32>) {
    for s in stmts {
        match s {
            Stmt::Mark(n) => out.push(*n),
            Stmt::Simple(_) => {}
            Stmt::Block(b, _) | Stmt::If(b) | Stmt::Loop(b) | Stmt::Closure(b) | Stmt::TtMac(b) => marks(b, out),
        }
    }
}

pub struct BodyCx<'a> {
    pub item: &'a Item,
    pub counter: usize,
}

pub fn render(stmts: &[Stmt], cx: &mut BodyCx, out: &mut String, indent: usize) {
    for s in stmts {
        let pad = "    ".repeat(indent);
        match s {
            Stmt::Mark(n) => out.push_str(&format!("{}mark({});\n", pad, n)),
            Stmt::Simple(k) => {
                let text = simple(*k, cx);
                out.push_str(&format!("{}{}\n", pad, text));
            }
            Stmt::Block(b, frag) => {
                out.push_str(&format!("{}{}{{\n", pad, if *frag { "blk!(" } else { "" }));
                render(b, cx, out, indent + 1);
                out.push_str(&format!("{}}}{}\n", pad, if *frag { ");" } else { "" }));
            }
            Stmt::If(b) => {
                out.push_str(&format!("{}if Self::ID > 0 {{\n", pad));
                render(b, cx, out, indent + 1);
                out.push_str(&format!("{}}}\n", pad));
            }
            Stmt::Loop(b) => {
                out.push_str(&format!("{}for _ in 0..1 {{\n", pad));
                render(b, cx, out, indent + 1);
                out.push_str(&format!("{}}}\n", pad));
            }
            Stmt::Closure(b) => {
                out.push_str(&format!("{}(|| {{\n", pad));
                render(b, cx, out, indent + 1);
                out.push_str(&format!("{}}})();\n", pad));
            }
            Stmt::TtMac(b) => {
                out.push_str(&format!("{}tt_stmt! {{\n", pad));
                render(b, cx, out, indent + 1);
                out.push_str(&format!("{}}}\n", pad));
            }
        }
    }
}

/// `Self` as a pattern or a path to one of its variants.
fn self_pattern(item: &Item, v: usize) -> String {
    if item.is_enum {
        let var = &item.variants[v];
        let rest = match var.shape {
            Shape::Named => " { .. }",
            Shape::Tuple => "(..)",
            Shape::Unit => "",
        };
        format!("Self::{}{}", var.name.text, rest)
    } else if item.shape == Shape::Tuple {
        "Self(..)".into()
    } else {
        "Self { .. }".into()
    }
}

fn simple(k: usize, cx: &mut BodyCx) -> String {
    let item = cx.item;
    cx.counter += 1;
    let n = cx.counter;
    match k {
        0 => "let _ = &self;".into(),
        1 => "let _r: Pin<&Self> = self.as_ref();".into(),
        2 => "let _ = Self::ID;".into(),
        3 => "let _ = <Self>::ID + <Self as Tr3>::K;".into(),
        4 => "let _ = self.helper();".into(),
        5 => "let _ = Self::helper(&*self);".into(),
        6 => "let _f: fn(&Self) -> u32 = Self::helper;".into(),
        7 => "let _ = ::std::mem::size_of::<Self>();".into(),
        8 => "let _: Option<&Self> = None;".into(),
        9 => "let _p = ::std::marker::PhantomData::<Self>;".into(),
        10 => "let _ = format!(\"{:p}\", self);".into(),
        11 => "let _s = format!(\"{self:p}\");".into(),
        12 => format!("let id{n} = Self::ID; let _ = format!(\"{{id{n}}}\");"),
        13 => "assert_eq!(Self::ID, <Self>::ID);".into(),
        14 => "use_self!(self);".into(),
        15 => "use_self_ty!(Self);".into(),
        16 => "let _ = via_ident!(Self);".into(),
        17 => "let _ = self_ident!(self);".into(),
        18 => {
            let single = !item.is_enum || item.variants.len() == 1;
            let pat = self_pattern(item, n % item.variants.len().max(1));
            if single {
                format!("let {} = *self;", pat)
            } else {
                format!("if let {} = *self {{}}", pat)
            }
        }
        19 => {
            if item.is_enum {
                let v = &item.variants[n % item.variants.len()];
                match v.shape {
                    Shape::Unit => format!("let _v = ::std::mem::ManuallyDrop::new(Self::{});", v.name.text),
                    Shape::Tuple => format!("let _ctor = Self::{};", v.name.text),
                    Shape::Named => format!("let _: Option<Self> = None::<Self>;"),
                }
            } else if item.shape == Shape::Tuple {
                "let _ctor = Self;".into()
            } else {
                "let _: fn() -> Option<Self> = || None;".into()
            }
        }
        20 => format!("let _ = matches!(*self, {});", self_pattern(item, n % item.variants.len())),
        21 => format!("struct Local{n}; impl Local{n} {{ fn get{n}(&self) -> Self {{ Local{n} }} }} let _ = Local{n}.get{n}();"),
        22 => format!("fn inner{n}() -> u32 {{ 7 }} let _ = inner{n}();"),
        23 => format!("let c{n} = |s: &Self| s.helper(); let _ = c{n}(&*self);"),
        24 => format!("let this{n} = &*self; let _ = this{n}.helper();"),
        25 => "let _ = Self::make();".into(),
        26 => "let _ = <Self as Tr3>::K;".into(),
        27 => "let _ = format!(\"{}{}\", Self::ID, self.helper());".into(),
        28 => "check_str(stringify!(Self), \"Self\");".into(),
        29 => format!(
            "trait LocalT{n} {{ fn get{n}(&self) -> u32; }} impl LocalT{n} for u8 {{ fn get{n}(&self) -> u32 {{ *self as u32 }} }} let _ = 1u8.get{n}();"
        ),
        30 => "let _ = (|| self.helper())();".into(),
        31 => "let _: &dyn Fn() -> u32 = &|| Self::ID;".into(),
        32 => "let _ = vec![Self::ID; 2];".into(),
        33 => "match 1u32 { Self::ID => {} _ => {} }".into(),
        34 => "let _ = Self::ID as usize + ::std::mem::align_of::<Self>();".into(),
        35 => format!("let w{n} = 2; let _ = format!(\"{{:w{n}$}}\", Self::ID);"),
        36 => format!("struct Local{n}<T>(T); impl<T> Local{n}<T> {{ fn new(t: T) -> Self {{ Self(t) }} }} let _ = Local{n}::new(&self);"),
        37 => "check_str(stringify!(self), \"self\");".into(),
        38 => "let _ = self.as_ref().project_ref();".into(),
        39 => format!("struct Me{n}; impl Me{n} {{ fn me(self) -> Self {{ self }} }} let _ = Me{n}.me();"),
        40 => format!("macro_rules! local{n} {{ ($e:expr) => {{ $e }} }} let _ = local{n}!(Self::ID) + local{n}!(self.helper());"),
        41 => format!("macro_rules! consts{n} {{ () => {{ Self::ID }} }} let _ = consts{n}!();"),
        // Consume `self`: only the last statement of a body.
        42 => "let _ = self.project();".into(),
        43 => "(move || { let _ = self.helper(); })();".into(),
        44 => "let this = self; let _ = this.helper();".into(),
        _ => unreachable!(),
    }
}
