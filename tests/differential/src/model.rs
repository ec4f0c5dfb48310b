//! The generator's model of an item: what it renders, and what it expects of
//! the macro's output (projection types, `Unpin`, drop order) is computed from
//! this alone. Every node that may pass through a `macro_rules!` fragment
//! carries a `frag` flag; the reducer clears them one by one.

use std::sync::atomic::{AtomicBool, Ordering};

/// Set by `DIFFERENTIAL_SKIP_KNOWN=1`: the generator leaves out the shapes of
/// faults already known (listed in GRAMMAR.md), so that new ones show.
pub static SKIP_KNOWN: AtomicBool = AtomicBool::new(false);

pub fn skip_known() -> bool {
    SKIP_KNOWN.load(Ordering::Relaxed)
}

/// A lifetime, without its quote (`a`, `static`, `pin`).
#[derive(Clone, Debug)]
pub struct Lt {
    pub name: String,
    pub frag: bool,
}

/// An identifier that may be passed as `$i:ident`.
#[derive(Clone, Debug)]
pub struct Ident {
    pub text: String,
    pub frag: bool,
}

#[derive(Clone, Copy, Debug, PartialEq)]
pub enum VisKind {
    Inherited,
    Pub,
    PubCrate,
    PubInCrate,
    PubSelf,
    /// `pub(super)`: only for items in a module of their own.
    PubSuper,
    /// `pub(in crate::m<id>)`: only for items in a module of their own.
    PubInMod,
}

#[derive(Clone, Debug)]
pub struct Vis {
    pub kind: VisKind,
    /// Passed as `$v:vis`.
    pub frag: bool,
}

/// A bound on a type parameter or in a where clause.
#[derive(Clone, Debug, PartialEq)]
pub enum Bound {
    /// A trait path that `u8`, `PhantomPinned` and (when `runtime_ok`) `D` all implement.
    Trait(&'static str),
    Outlives(String),
    MaybeSized,
}

impl Bound {
    /// Whether the drop-counting `D` satisfies it.
    pub fn runtime_ok(&self) -> bool {
        match self {
            Bound::Trait(t) => !matches!(*t, "Copy"),
            _ => true,
        }
    }
}

#[derive(Clone, Debug)]
pub enum GParam {
    Lifetime { lt: Lt, bounds: Vec<String> },
    Type { name: Ident, bounds: Vec<Bound>, default: Option<Ty> },
    Const { name: String, ty: &'static str, default: Option<CExpr> },
}

impl GParam {
    pub fn name(&self) -> String {
        match self {
            GParam::Lifetime { lt, .. } => format!("'{}", lt.name),
            GParam::Type { name, .. } => name.text.clone(),
            GParam::Const { name, .. } => name.clone(),
        }
    }

    pub fn is_unsized(&self) -> bool {
        matches!(self, GParam::Type { bounds, .. } if bounds.contains(&Bound::MaybeSized))
    }

    pub fn has_bound(&self, b: &str) -> bool {
        matches!(self, GParam::Type { bounds, .. } if bounds.iter().any(|x| matches!(x, Bound::Trait(t) if *t == b)))
    }
}

#[derive(Clone, Debug)]
pub enum Where {
    /// `T: bounds`, on a type parameter by index.
    Param { param: usize, bounds: Vec<Bound> },
    /// `'a: 'b`.
    Lifetime { a: String, b: String },
    /// `for<'x> &'x T: Debug` (`T: Debug` is among the parameter's bounds).
    HigherRanked { param: usize, hr: String },
    /// `<T as Tr>::A: Copy` or `T::A: Copy` (`T: Tr`).
    Assoc { param: usize, qualified: bool },
}

/// A constant expression: an array length or a const parameter's default.
#[derive(Clone, Debug)]
pub struct CExpr {
    pub kind: CKind,
    /// Passed as `$e:expr`.
    pub frag: bool,
}

#[derive(Clone, Debug)]
pub enum CKind {
    Lit(usize),
    Sum(usize, usize),
    Block(usize),
    /// A const parameter by index (its value comes from the instantiation).
    Param(usize),
    Global,
    SizeOfU16,
}

#[derive(Clone, Copy, Debug, PartialEq)]
pub enum DynTrait {
    Obj,
    ObjLt,
    FnU8,
    HrFn,
    Debug,
    Iter,
    /// `ObjB<'a>` with `trait ObjB<'a>: 'a`: the object lifetime defaults to `'a`.
    ObjB,
}

#[derive(Clone, Copy, Debug, PartialEq)]
pub enum SelfKind {
    Boxed,
    Ref,
    Ptr,
    OptBox,
    PhantomPtr,
    /// `<Self as Tr2>::B`, with an `impl Tr2` generated beside the item.
    Assoc,
}

#[derive(Clone, Debug)]
pub enum Ty {
    Prim(&'static str),
    Param(usize),
    Ref { lt: Lt, mutable: bool, inner: Box<Ty> },
    Ptr { mutable: bool, inner: Box<Ty> },
    /// Only directly under `Ref`, `Ptr` and `Boxed`.
    Dyn { kw: bool, tr: DynTrait, send: bool, lt: Option<Lt> },
    FnPtr { hr: Option<String>, unsafe_: bool, args: Vec<Ty>, ret: Option<Box<Ty>> },
    Array(Box<Ty>, CExpr),
    Tuple(Vec<Ty>),
    Phantom(Box<Ty>),
    PhantomPinned,
    SelfTy(SelfKind, Option<Lt>),
    Assoc { param: usize, qualified: bool },
    Boxed(Box<Ty>),
    Opt(Box<Ty>),
    /// Passed as `$t:ty`.
    Frag(Box<Ty>),
    /// Written as a type macro call, `id_ty!(T)`.
    Mac(Box<Ty>),
    /// The drop counter of run-time items.
    D,
    /// `<Option<T> as IntoIterator>::Item` (normalises to `T`).
    IterItem(Box<Ty>),
    /// `<Option<T> as IntoIterator>::IntoIter` (`option::IntoIter<T>`).
    IntoIter(Box<Ty>),
}

#[derive(Clone, Copy, Debug, PartialEq)]
pub enum PinAttr {
    None,
    Plain,
    CfgAttrTrue,
    /// `#[cfg_attr(any(), pin)]`: not pinned.
    CfgAttrFalse,
    NestedCfgAttr,
    /// `#[$m]` with `m` = `pin`.
    Meta,
}

impl PinAttr {
    pub fn pinned(self) -> bool {
        !matches!(self, PinAttr::None | PinAttr::CfgAttrFalse)
    }
}

#[derive(Clone, Debug)]
pub enum AttrKind {
    DocComment(String),
    Doc(String),
    CfgTrue,
    AllowUnused,
    CfgAttrDoc,
    DocHidden,
    /// Item and variant only.
    NonExhaustive,
    /// Item only.
    ReprC,
    MustUse,
}

#[derive(Clone, Debug)]
pub struct Attr {
    pub kind: AttrKind,
    /// Passed as `$m:meta` (never for a doc comment).
    pub frag: bool,
}

#[derive(Clone, Debug)]
pub struct Field {
    pub name: Option<Ident>,
    pub ty: Ty,
    pub pin: PinAttr,
    /// Where the pin attribute stands among the other attributes.
    pub pin_first: bool,
    pub attrs: Vec<Attr>,
    pub vis: Vis,
    /// `#[cfg(any())]`: the field does not exist.
    pub cfg_out: bool,
}

#[derive(Clone, Copy, Debug, PartialEq)]
pub enum Shape {
    Named,
    Tuple,
    Unit,
}

#[derive(Clone, Debug)]
pub struct Variant {
    pub name: Ident,
    pub shape: Shape,
    pub fields: Vec<Field>,
    pub attrs: Vec<Attr>,
}

#[derive(Clone, Debug, Default)]
pub struct Args {
    pub pinned_drop: bool,
    pub unsafe_unpin: bool,
    pub not_unpin: bool,
    pub project: Option<String>,
    pub project_ref: Option<String>,
    pub replace: Option<Option<String>>,
    /// The order in which the arguments are written.
    pub order: Vec<u8>,
}

#[derive(Clone, Copy, Debug, PartialEq)]
pub enum Outer {
    None,
    /// `tt_id! { item }`, through `$($x:tt)*`.
    Tt,
    /// `item_id! { item }`, through `$i:item`.
    Item,
}

/// One statement of a `#[pinned_drop]` body.
#[derive(Clone, Debug)]
pub enum Stmt {
    Mark(u32),
    /// A statement of the fixed table in `body.rs`, by index.
    Simple(usize),
    /// `{ .. }`, through `$b:block` when `frag`.
    Block(Vec<Stmt>, bool),
    If(Vec<Stmt>),
    Loop(Vec<Stmt>),
    /// `(|| { .. })();`
    Closure(Vec<Stmt>),
    /// `tt_stmt! { .. }`, through `$($x:tt)*`.
    TtMac(Vec<Stmt>),
}

#[derive(Clone, Debug)]
pub struct Item {
    pub id: usize,
    pub is_enum: bool,
    pub name: Ident,
    pub lowercase: bool,
    pub vis: Vis,
    pub attrs: Vec<Attr>,
    pub attrs_before: bool,
    pub generics: Vec<GParam>,
    pub wheres: Vec<Where>,
    pub shape: Shape,
    pub fields: Vec<Field>,
    pub variants: Vec<Variant>,
    pub args: Args,
    /// Type parameter indices bound `: Unpin` in the `unsafe impl UnsafeUnpin`.
    pub unsafe_unpin_bounds: Vec<usize>,
    pub outer: Outer,
    /// Everything of the item stands in `mod m<id> { use super::*; .. }`.
    pub module: bool,
    /// `fn drop(mut self: ..)`, the body starting with `self.as_mut()`.
    pub mut_self: bool,
    /// The `#[pinned_drop]` impl names the type parameters differently (`Q0`, ..).
    pub rename_drop_params: bool,
    pub body: Option<Vec<Stmt>>,
    /// Run-time item: only constructible field types, values built and dropped.
    pub runtime: bool,
    /// Uses a trait object without `dyn`: edition 2015 and 2018 only.
    pub old_edition: bool,
    /// Instantiations for the `Unpin` checks: per type parameter, `true` for
    /// `PhantomPinned`, `false` for `u8`.
    pub insts: Vec<Vec<bool>>,
    /// The variant the run-time checks build (old value, new value).
    pub run_variants: (usize, usize),
}

impl Item {
    /// Every field of the item, over all variants.
    pub fn all_fields(&self) -> Vec<&Field> {
        if self.is_enum {
            self.variants.iter().flat_map(|v| v.fields.iter()).collect()
        } else {
            self.fields.iter().collect()
        }
    }

    pub fn has_self_assoc(&self) -> bool {
        self.all_fields().iter().any(|f| ty_any(&f.ty, &|t| matches!(t, Ty::SelfTy(SelfKind::Assoc, _))))
    }

    pub fn uses_param(&self, idx: usize) -> bool {
        let in_ty = |t: &Ty| ty_any(t, &|t| match t {
            Ty::Param(i) | Ty::Assoc { param: i, .. } => *i == idx,
            Ty::Array(_, c) => matches!(c.kind, CKind::Param(i) if i == idx),
            _ => false,
        });
        let name = self.generics[idx].name();
        self.all_fields().iter().any(|f| in_ty(&f.ty) || lt_used(&f.ty, &name))
            || self.generics.iter().enumerate().any(|(j, g)| {
                j != idx
                    && match g {
                        GParam::Lifetime { bounds, .. } => bounds.iter().any(|b| format!("'{}", b) == name),
                        GParam::Type { bounds, default, .. } => {
                            bounds.iter().any(|b| matches!(b, Bound::Outlives(l) if format!("'{}", l) == name))
                                || default.as_ref().is_some_and(|d| in_ty(d) || lt_used(d, &name))
                        }
                        GParam::Const { default, .. } => {
                            default.as_ref().is_some_and(|c| matches!(c.kind, CKind::Param(i) if i == idx))
                        }
                    }
            })
            || self.wheres.iter().any(|w| match w {
                Where::Param { param, bounds } => {
                    *param == idx || bounds.iter().any(|b| matches!(b, Bound::Outlives(l) if format!("'{}", l) == name))
                }
                Where::Lifetime { a, b } => format!("'{}", a) == name || format!("'{}", b) == name,
                Where::HigherRanked { param, .. } | Where::Assoc { param, .. } => *param == idx,
            })
            || self.unsafe_unpin_bounds.contains(&idx)
    }
}

/// Whether `pred` holds for `ty` or any type inside it.
pub fn ty_any(ty: &Ty, pred: &dyn Fn(&Ty) -> bool) -> bool {
    if pred(ty) {
        return true;
    }
    match ty {
        Ty::Ref { inner, .. } | Ty::Ptr { inner, .. } | Ty::Array(inner, _) | Ty::Phantom(inner) => ty_any(inner, pred),
        Ty::Boxed(inner) | Ty::Opt(inner) | Ty::Frag(inner) | Ty::Mac(inner) => ty_any(inner, pred),
        Ty::IterItem(inner) | Ty::IntoIter(inner) => ty_any(inner, pred),
        Ty::Tuple(items) => items.iter().any(|t| ty_any(t, pred)),
        Ty::FnPtr { args, ret, .. } => args.iter().any(|t| ty_any(t, pred)) || ret.as_ref().is_some_and(|t| ty_any(t, pred)),
        _ => false,
    }
}

/// Whether the lifetime `name` (with its quote) appears in `ty`.
pub fn lt_used(ty: &Ty, name: &str) -> bool {
    ty_any(ty, &|t| match t {
        Ty::Ref { lt, .. } => format!("'{}", lt.name) == name,
        Ty::Dyn { lt: Some(lt), .. } => format!("'{}", lt.name) == name,
        Ty::SelfTy(_, Some(lt)) => format!("'{}", lt.name) == name,
        _ => false,
    })
}

/// The value of a type parameter in an instantiation.
#[derive(Clone, Copy, PartialEq)]
pub enum Arg {
    U8,
    Pinned,
    D,
}

/// Whether `ty` is `Unpin` when the type parameters are `args` (by index;
/// lifetimes and consts are ignored). The model: pointers, boxes and function
/// pointers always are; `PhantomPinned` never; compounds when every part is.
pub fn ty_unpin(ty: &Ty, args: &[Option<Arg>]) -> bool {
    match ty {
        Ty::Param(i) => args[*i] != Some(Arg::Pinned),
        Ty::PhantomPinned => false,
        Ty::Array(inner, _) | Ty::Phantom(inner) | Ty::Opt(inner) | Ty::Frag(inner) | Ty::Mac(inner) => ty_unpin(inner, args),
        Ty::IterItem(inner) | Ty::IntoIter(inner) => ty_unpin(inner, args),
        Ty::Tuple(items) => items.iter().all(|t| ty_unpin(t, args)),
        _ => true,
    }
}
