//! Random items from the grammar of GRAMMAR.md. Everything generated here is
//! meant to be valid Rust once `#[fastmoor]` is taken away; the plain build
//! checks that claim for every batch.

use crate::body;
use crate::model::*;
use crate::rng::Rng;

const FIELD_NAMES: &[&str] = &[
    "a", "b", "c", "value", "inner", "x", "pin", "project", "r#type", "r#pin", "__result", "__guard",
    "__self_ptr", "this", "__self", "count", "future", "r#match", "replacement", "__pinned_self", "__drop_inner",
    "__field0", "__lifetime0", "_fastmoor", "__fastmoor_use_generics", "__new", "__p",
    "r#async", "r#gen", "r#try", "r#dyn", "r#await",
];
const TYPE_PARAMS: &[&str] = &["T", "U", "V", "W", "F", "Fut", "Inner", "PhantomData", "Unpin", "r#Ty"];
const LIFETIMES: &[&str] = &["a", "b", "c", "pin", "de"];
const BOUNDS: &[&str] = &["::std::fmt::Debug", "Clone", "Copy", "Default", "PartialEq", "Send", "Sync", "Tr"];
const PRIMS: &[&str] = &["u8", "i32", "bool", "char", "()", "usize", "&'static str"];

pub struct Gen<'r> {
    pub rng: &'r mut Rng,
    /// Whether bare trait objects (no `dyn`) may be generated for this item.
    old_ok: bool,
    runtime: bool,
    module: bool,
}

pub fn item(rng: &mut Rng, id: usize) -> Item {
    let runtime = rng.chance(30);
    let old_ok = !runtime && rng.chance(10);
    let module = rng.chance(20);
    let mut g = Gen { rng, old_ok, runtime, module };
    g.item(id)
}

impl<'r> Gen<'r> {
    fn frag(&mut self, percent: u32) -> bool {
        self.rng.chance(percent)
    }

    fn ident(&mut self, text: &str) -> Ident {
        Ident { text: text.to_string(), frag: self.frag(8) }
    }

    fn vis(&mut self) -> Vis {
        if self.module && self.rng.chance(30) {
            let kind = *self.rng.pick(&[VisKind::PubSuper, VisKind::PubInMod]);
            return Vis { kind, frag: self.frag(8) };
        }
        let kind = *self.rng.pick(&[
            VisKind::Inherited,
            VisKind::Inherited,
            VisKind::Pub,
            VisKind::Pub,
            VisKind::PubCrate,
            VisKind::PubInCrate,
            VisKind::PubSelf,
        ]);
        Vis { kind, frag: self.frag(8) }
    }

    /// `level`: 0 field, 1 variant, 2 item.
    fn attrs(&mut self, max: usize, level: usize) -> Vec<Attr> {
        let n = self.rng.below(max + 1);
        (0..n)
            .map(|i| {
                let kind = match self.rng.below(9) {
                    0 => AttrKind::DocComment(format!("doc {}", i)),
                    1 => AttrKind::Doc(format!("doc attribute {}", i)),
                    2 => AttrKind::CfgTrue,
                    3 => AttrKind::AllowUnused,
                    4 => AttrKind::DocHidden,
                    5 if level >= 1 => AttrKind::NonExhaustive,
                    6 if level == 2 => AttrKind::ReprC,
                    7 if level == 2 => AttrKind::MustUse,
                    _ => AttrKind::CfgAttrDoc,
                };
                let frag = !matches!(kind, AttrKind::DocComment(_)) && self.frag(10);
                Attr { kind, frag }
            })
            .fold(Vec::new(), |mut v: Vec<Attr>, a| {
                // A second `#[must_use]` (or `repr`, ..) is an unused attribute.
                let once = matches!(a.kind, AttrKind::DocHidden | AttrKind::NonExhaustive | AttrKind::ReprC | AttrKind::MustUse);
                if !once || !v.iter().any(|b| std::mem::discriminant(&b.kind) == std::mem::discriminant(&a.kind)) {
                    v.push(a);
                }
                v
            })
    }

    fn item(&mut self, id: usize) -> Item {
        let is_enum = self.rng.chance(35);
        let lowercase = self.rng.chance(3) && !skip_known();
        let base = if is_enum { format!("E{}", id) } else { format!("S{}", id) };
        let name = if lowercase { base.to_lowercase() } else { base };
        // A raw identifier names the item itself and what is made from its name.
        let name = if self.rng.chance(8) { format!("r#{}", name) } else { name };
        let mut item = Item {
            id,
            is_enum,
            name: self.ident(&name),
            lowercase,
            vis: self.vis(),
            attrs: self.attrs(2, 2),
            attrs_before: self.rng.chance(50),
            generics: Vec::new(),
            wheres: Vec::new(),
            shape: Shape::Named,
            fields: Vec::new(),
            variants: Vec::new(),
            args: Args::default(),
            unsafe_unpin_bounds: Vec::new(),
            outer: *self.rng.pick(&[Outer::None, Outer::None, Outer::None, Outer::Tt, Outer::Item]),
            module: self.module,
            mut_self: false,
            rename_drop_params: false,
            body: None,
            runtime: self.runtime,
            old_edition: false,
            insts: Vec::new(),
            run_variants: (0, 0),
        };
        self.generics(&mut item);
        if is_enum {
            let n = 1 + self.rng.below(4);
            for v in 0..n {
                let shape = *self.rng.pick(&[Shape::Named, Shape::Tuple, Shape::Unit]);
                let nf = 1 + self.rng.below(3);
                let fields = if shape == Shape::Unit { Vec::new() } else { self.fields(&item, shape, nf) };
                let vname = *self.rng.pick(&["A", "B", "Running", "Done", "Pin", "Project", "Unpin", "V"]);
                let vname = if self.rng.chance(10) { format!("r#{}{}", vname, v) } else { format!("{}{}", vname, v) };
                let name = self.ident(&vname);
                item.variants.push(Variant { name, shape, fields, attrs: self.attrs(1, 1) });
            }
            if item.all_fields().iter().all(|f| f.cfg_out) {
                let f = self.field(&item, Shape::Tuple, 0);
                let v = &mut item.variants[0];
                v.shape = Shape::Tuple;
                v.fields = vec![Field { cfg_out: false, ..f }];
            }
        } else {
            item.shape = if self.rng.chance(35) { Shape::Tuple } else { Shape::Named };
            let n = 1 + self.rng.below(5);
            item.fields = self.fields(&item, item.shape, n);
            if item.fields.iter().all(|f| f.cfg_out) {
                item.fields[0].cfg_out = false;
            }
        }
        let has_lts = item.generics.iter().any(|g| matches!(g, GParam::Lifetime { .. }));
        for f in item.fields.iter_mut().chain(item.variants.iter_mut().flat_map(|v| v.fields.iter_mut())) {
            static_inside(&mut f.ty, false, has_lts);
        }
        self.cover_params(&mut item);
        static_bounds(&mut item);
        self.args(&mut item);
        item.old_edition = item.all_fields().iter().any(|f| ty_any(&f.ty, &|t| matches!(t, Ty::Dyn { kw: false, .. })));
        let n_type = item.generics.len();
        for _ in 0..2 {
            let inst: Vec<bool> = (0..n_type).map(|_| self.rng.chance(40)).collect();
            item.insts.push(inst);
        }
        if is_enum {
            let n = item.variants.len();
            item.run_variants = (self.rng.below(n), self.rng.below(n));
        }
        if item.args.pinned_drop {
            item.mut_self = crate::render::has_methods(&item).0 && self.rng.chance(25);
            item.rename_drop_params = self.rng.chance(25);
            item.body = Some(body::gen_body(self.rng, &item));
        }
        item
    }

    fn generics(&mut self, item: &mut Item) {
        let n_lt = if self.rng.chance(50) { self.rng.below(3) } else { 0 };
        let n_ty = self.rng.below(4);
        let n_const = if self.rng.chance(25) { 1 + self.rng.below(2) } else { 0 };
        let mut lts: Vec<&str> = LIFETIMES.to_vec();
        for i in 0..n_lt {
            let name = lts.remove(self.rng.below(lts.len()));
            let mut bounds = Vec::new();
            if i > 0 && self.rng.chance(30) {
                if let GParam::Lifetime { lt, .. } = &item.generics[self.rng.below(i)] {
                    bounds.push(lt.name.clone());
                }
            }
            item.generics.push(GParam::Lifetime { lt: Lt { name: name.to_string(), frag: self.frag(10) }, bounds });
        }
        let mut names: Vec<&str> = TYPE_PARAMS.to_vec();
        let mut rest = Vec::new();
        for _ in 0..n_ty {
            let name = names.remove(self.rng.below(names.len()));
            let mut bounds = Vec::new();
            for _ in 0..self.rng.below(3) {
                let b = Bound::Trait(*self.rng.pick(BOUNDS));
                if !bounds.contains(&b) && (!self.runtime || b.runtime_ok()) {
                    bounds.push(b);
                }
            }
            if n_lt > 0 && self.rng.chance(20) {
                bounds.push(Bound::Outlives(self.lifetime_param(item, n_lt)));
            }
            if !self.runtime && !skip_known() && self.rng.chance(12) {
                bounds.push(Bound::MaybeSized);
            }
            let ident = self.ident(name);
            rest.push(GParam::Type { name: ident, bounds, default: None });
        }
        for i in 0..n_const {
            let ty = if i == 0 { "usize" } else { *self.rng.pick(&["usize", "bool", "u8"]) };
            let name = ["N", "M"][i].to_string();
            rest.push(GParam::Const { name, ty, default: None });
        }
        // Types and consts interleave freely; defaults go last.
        for i in (1..rest.len()).rev() {
            let j = self.rng.below(i + 1);
            rest.swap(i, j);
        }
        let n_default = if self.rng.chance(30) { self.rng.below(rest.len() + 1) } else { 0 };
        let first_default = rest.len() - n_default;
        for (i, p) in rest.iter_mut().enumerate() {
            if i < first_default {
                continue;
            }
            match p {
                GParam::Type { default, .. } => *default = Some(Ty::Prim("u8")),
                GParam::Const { ty, default, .. } => {
                    if *ty == "usize" {
                        let kind = if self.rng.chance(50) { CKind::Lit(2) } else { CKind::Block(1) };
                        *default = Some(CExpr { kind, frag: false });
                    }
                }
                _ => {}
            }
        }
        // A const without a default must not follow one with a default.
        let mut seen_default = false;
        rest.retain(|p| {
            let has = match p {
                GParam::Type { default, .. } => default.is_some(),
                GParam::Const { default, .. } => default.is_some(),
                _ => false,
            };
            if seen_default && !has {
                return false;
            }
            seen_default |= has;
            true
        });
        item.generics.extend(rest);
        // A default may name an earlier type parameter: `U = Option<T>`.
        for i in 0..item.generics.len() {
            let earlier: Vec<usize> =
                (0..i).filter(|&j| matches!(item.generics[j], GParam::Type { .. }) && !item.generics[j].is_unsized()).collect();
            if earlier.is_empty() || !self.rng.chance(30) {
                continue;
            }
            let j = *self.rng.pick(&earlier);
            if let GParam::Type { default: Some(d), bounds, .. } = &mut item.generics[i] {
                if bounds.iter().all(|b| matches!(b, Bound::MaybeSized | Bound::Outlives(_))) {
                    *d = Ty::Opt(Box::new(Ty::Param(j)));
                }
            }
        }
        for _ in 0..self.rng.below(3) {
            let types: Vec<usize> = self.type_params(item);
            if types.is_empty() && n_lt < 2 {
                break;
            }
            match self.rng.below(4) {
                0 if n_lt >= 2 => {
                    let a = self.lifetime_param(item, n_lt);
                    let b = self.lifetime_param(item, n_lt);
                    if a != b {
                        item.wheres.push(Where::Lifetime { a, b });
                    }
                }
                1 if !types.is_empty() => {
                    let param = *self.rng.pick(&types);
                    let has_pin = item.generics.iter().any(|g| g.name() == "'pin");
                    let hr = if has_pin || skip_known() { "x" } else { *self.rng.pick(&["x", "pin"]) }.to_string();
                    add_bound(item, param, "::std::fmt::Debug");
                    item.wheres.push(Where::HigherRanked { param, hr });
                }
                2 if !types.is_empty() => {
                    let param = *self.rng.pick(&types);
                    add_bound(item, param, "Tr");
                    let qualified = self.rng.chance(50);
                    item.wheres.push(Where::Assoc { param, qualified });
                }
                3 if !types.is_empty() && n_lt > 0 && self.rng.chance(40) => {
                    let param = *self.rng.pick(&types);
                    let lt = self.lifetime_param(item, n_lt);
                    item.wheres.push(Where::Param { param, bounds: vec![Bound::Outlives(lt)] });
                }
                _ if !types.is_empty() => {
                    let param = *self.rng.pick(&types);
                    let b = Bound::Trait(*self.rng.pick(BOUNDS));
                    if !self.runtime || b.runtime_ok() {
                        item.wheres.push(Where::Param { param, bounds: vec![b] });
                    }
                }
                _ => {}
            }
        }
    }

    fn type_params(&self, item: &Item) -> Vec<usize> {
        (0..item.generics.len()).filter(|&i| matches!(item.generics[i], GParam::Type { .. })).collect()
    }

    fn lifetime_param(&mut self, item: &Item, n_lt: usize) -> String {
        match &item.generics[self.rng.below(n_lt)] {
            GParam::Lifetime { lt, .. } => lt.name.clone(),
            _ => unreachable!(),
        }
    }

    /// A lifetime for a reference: one of the item's, or `'static`.
    fn lt(&mut self, item: &Item) -> Lt {
        let lts: Vec<&Lt> = item
            .generics
            .iter()
            .filter_map(|g| match g {
                GParam::Lifetime { lt, .. } => Some(lt),
                _ => None,
            })
            .collect();
        if lts.is_empty() || self.rng.chance(20) {
            Lt { name: "static".into(), frag: false }
        } else {
            let name = self.rng.pick(&lts).name.clone();
            Lt { name, frag: self.frag(10) }
        }
    }

    fn fields(&mut self, item: &Item, shape: Shape, n: usize) -> Vec<Field> {
        let mut names: Vec<&str> = FIELD_NAMES.to_vec();
        (0..n)
            .map(|i| {
                let mut f = self.field(item, shape, i);
                if shape == Shape::Named {
                    let name = names.remove(self.rng.below(names.len()));
                    // `pin` and `r#pin` are one name.
                    let twin = if let Some(plain) = name.strip_prefix("r#") { plain.to_string() } else { format!("r#{}", name) };
                    names.retain(|n| *n != twin);
                    f.name = Some(self.ident(name));
                }
                f
            })
            .collect()
    }

    fn field(&mut self, item: &Item, _shape: Shape, _i: usize) -> Field {
        let ty = if self.runtime { self.runtime_ty(item, 0) } else { self.ty(item, 0, false) };
        let pin = if self.rng.chance(50) {
            *self.rng.pick(&[
                PinAttr::Plain,
                PinAttr::Plain,
                PinAttr::Plain,
                PinAttr::CfgAttrTrue,
                PinAttr::CfgAttrFalse,
                PinAttr::NestedCfgAttr,
                PinAttr::Meta,
            ])
        } else {
            PinAttr::None
        };
        Field {
            name: None,
            ty,
            pin,
            pin_first: self.rng.chance(50),
            attrs: self.attrs(2, 0),
            vis: self.vis(),
            cfg_out: self.rng.chance(5),
        }
    }

    /// A constructible type, for run-time items (type parameters become `D`).
    fn runtime_ty(&mut self, item: &Item, depth: usize) -> Ty {
        let sized_params: Vec<usize> = self.type_params(item);
        let ty = match self.rng.below(if depth > 1 { 3 } else { 10 }) {
            0 => Ty::D,
            1 => Ty::Prim("u8"),
            2 if !sized_params.is_empty() => Ty::Param(*self.rng.pick(&sized_params)),
            2 => Ty::D,
            3 => Ty::Tuple(vec![self.runtime_ty(item, depth + 1), self.runtime_ty(item, depth + 1)]),
            4 => Ty::Array(Box::new(self.runtime_ty(item, depth + 1)), CExpr { kind: CKind::Lit(2), frag: self.frag(10) }),
            5 => Ty::Opt(Box::new(self.runtime_ty(item, depth + 1))),
            6 => Ty::Boxed(Box::new(self.runtime_ty(item, depth + 1))),
            7 if !sized_params.is_empty() => Ty::Phantom(Box::new(Ty::Param(*self.rng.pick(&sized_params)))),
            7 => Ty::PhantomPinned,
            8 => Ty::PhantomPinned,
            _ => Ty::Ref { lt: self.lt(item), mutable: false, inner: Box::new(Ty::Prim("u8")) },
        };
        self.wrap(ty)
    }

    fn wrap(&mut self, ty: Ty) -> Ty {
        if self.frag(12) {
            Ty::Frag(Box::new(ty))
        } else if self.rng.chance(3) {
            Ty::Mac(Box::new(ty))
        } else {
            ty
        }
    }

    /// A field type. `unsized_ok`: the position is behind a pointer, so
    /// `?Sized` parameters may stand here.
    fn ty(&mut self, item: &Item, depth: usize, unsized_ok: bool) -> Ty {
        let params: Vec<usize> = self
            .type_params(item)
            .into_iter()
            .filter(|&i| unsized_ok || !item.generics[i].is_unsized())
            .collect();
        let tr_params: Vec<usize> =
            self.type_params(item).into_iter().filter(|&i| item.generics[i].has_bound("Tr")).collect();
        let leaf = depth >= 3;
        let ty = match self.rng.below(if leaf { 3 } else { 20 }) {
            0 => Ty::Prim(*self.rng.pick(PRIMS)),
            1 | 2 if !params.is_empty() => Ty::Param(*self.rng.pick(&params)),
            1 | 2 => Ty::Prim("u16"),
            3 | 4 => {
                let inner = if self.rng.chance(30) { self.dyn_ty(item) } else { self.ty(item, depth + 1, true) };
                Ty::Ref { lt: self.lt(item), mutable: self.rng.chance(40), inner: Box::new(inner) }
            }
            5 => {
                let mut inner = if self.rng.chance(40) { self.dyn_ty(item) } else { self.ty(item, depth + 1, true) };
                if let Ty::Dyn { kw, .. } = &mut inner {
                    *kw |= skip_known();
                }
                Ty::Ptr { mutable: self.rng.chance(50), inner: Box::new(inner) }
            }
            6 => {
                let inner = if self.rng.chance(40) { self.dyn_ty(item) } else { self.ty(item, depth + 1, true) };
                Ty::Boxed(Box::new(inner))
            }
            7 => self.fn_ptr(item, depth),
            8 => {
                let consts: Vec<usize> = (0..item.generics.len())
                    .filter(|&i| matches!(item.generics[i], GParam::Const { ty: "usize", .. }))
                    .collect();
                let kind = match self.rng.below(6) {
                    0 => CKind::Lit(self.rng.below(4)),
                    1 => CKind::Sum(1, self.rng.below(3)),
                    3 if !consts.is_empty() => CKind::Param(*self.rng.pick(&consts)),
                    3 | 4 => CKind::Global,
                    _ => CKind::SizeOfU16,
                };
                let frag = self.frag(15);
                Ty::Array(Box::new(self.ty(item, depth + 1, false)), CExpr { kind, frag })
            }
            9 => {
                let n = self.rng.below(4);
                Ty::Tuple((0..n).map(|_| self.ty(item, depth + 1, false)).collect())
            }
            10 => Ty::Phantom(Box::new(self.ty(item, depth + 1, true))),
            11 => Ty::PhantomPinned,
            12 | 13 if !(skip_known() && (depth > 0 || item.name.frag)) => {
                let kind = *self.rng.pick(&[
                    SelfKind::Boxed,
                    SelfKind::Ref,
                    SelfKind::Ptr,
                    SelfKind::OptBox,
                    SelfKind::PhantomPtr,
                    SelfKind::Assoc,
                ]);
                // `&'static Self` would need every lifetime parameter to be `'static`.
                let lt = if kind == SelfKind::Ref {
                    let mut l = self.lt(item);
                    while l.name == "static" && item.generics.iter().any(|g| matches!(g, GParam::Lifetime { .. })) {
                        l = self.lt(item);
                    }
                    Some(l)
                } else {
                    None
                };
                Ty::SelfTy(kind, lt)
            }
            14 if !tr_params.is_empty() => Ty::Assoc { param: *self.rng.pick(&tr_params), qualified: self.rng.chance(50) },
            14 => Ty::Prim("u32"),
            15 => Ty::Opt(Box::new(self.ty(item, depth + 1, false))),
            // Outlives requirements are not inferred through projections:
            // these stand only at the top of a field.
            16 if depth > 0 => Ty::Prim("u8"),
            16 if self.rng.chance(50) => Ty::IterItem(Box::new(self.ty(item, depth + 1, false))),
            16 => Ty::IntoIter(Box::new(self.ty(item, depth + 1, false))),
            _ => Ty::Prim(*self.rng.pick(PRIMS)),
        };
        self.wrap(ty)
    }

    fn dyn_ty(&mut self, item: &Item) -> Ty {
        let tr = *self.rng.pick(&[DynTrait::Obj, DynTrait::ObjLt, DynTrait::FnU8, DynTrait::HrFn, DynTrait::Debug, DynTrait::Iter, DynTrait::ObjB]);
        let lt = if self.rng.chance(40) || tr == DynTrait::ObjB { Some(self.lt(item)) } else { None };
        let kw = !(self.old_ok && self.rng.chance(50));
        Ty::Dyn { kw, tr, send: self.rng.chance(30), lt }
    }

    fn fn_ptr(&mut self, item: &Item, depth: usize) -> Ty {
        // Binders nest: each depth takes its own name, and `'pin` only at the
        // top of an item that does not declare `'pin` itself.
        let has_pin = item.generics.iter().any(|g| g.name() == "'pin");
        let hr = if self.rng.chance(40) {
            Some(if depth == 0 && !has_pin && !skip_known() && self.rng.chance(50) { "pin".to_string() } else { format!("x{}", depth) })
        } else {
            None
        };
        let mut args = Vec::new();
        if let Some(h) = &hr {
            args.push(Ty::Ref { lt: Lt { name: h.clone(), frag: false }, mutable: false, inner: Box::new(Ty::Prim("u8")) });
        }
        for _ in 0..self.rng.below(3) {
            args.push(self.ty(item, depth + 1, false));
        }
        let ret = if self.rng.chance(50) {
            Some(Box::new(match &hr {
                Some(h) if self.rng.chance(50) => {
                    Ty::Ref { lt: Lt { name: h.clone(), frag: false }, mutable: false, inner: Box::new(Ty::Prim("u8")) }
                }
                _ => self.ty(item, depth + 1, false),
            }))
        } else {
            None
        };
        Ty::FnPtr { hr, unsafe_: self.rng.chance(15), args, ret }
    }

    /// Every lifetime and type parameter must be used by a field: the unused
    /// ones get a `PhantomData` field each.
    fn cover_params(&mut self, item: &mut Item) {
        for i in 0..item.generics.len() {
            let phantom = match &item.generics[i] {
                GParam::Lifetime { lt, .. } => {
                    if item.all_fields().iter().any(|f| !f.cfg_out && lt_used(&f.ty, &format!("'{}", lt.name))) {
                        continue;
                    }
                    Ty::Phantom(Box::new(Ty::Ref { lt: Lt { name: lt.name.clone(), frag: false }, mutable: false, inner: Box::new(Ty::Prim("u8")) }))
                }
                GParam::Type { .. } => {
                    if item.all_fields().iter().any(|f| !f.cfg_out && ty_any(&f.ty, &|t| matches!(t, Ty::Param(j) if *j == i))) {
                        continue;
                    }
                    Ty::Phantom(Box::new(Ty::Param(i)))
                }
                GParam::Const { .. } => continue,
            };
            let mut f = self.field(item, Shape::Tuple, 0);
            f.ty = phantom;
            f.cfg_out = false;
            let target = if item.is_enum {
                let v = self.rng.below(item.variants.len());
                let var = &mut item.variants[v];
                if var.shape == Shape::Unit {
                    var.shape = Shape::Tuple;
                }
                (var.shape, &mut var.fields)
            } else {
                (item.shape, &mut item.fields)
            };
            if target.0 == Shape::Named {
                let used: Vec<String> = target.1.iter().filter_map(|f| f.name.as_ref().map(|n| n.text.clone())).collect();
                f.name = Some(Ident { text: format!("_p{}", used.len() + i), frag: false });
            }
            target.1.push(f);
        }
    }

    fn args(&mut self, item: &mut Item) {
        let a = &mut item.args;
        let enum_ = item.is_enum;
        let base = item.name.text.clone();
        if self.rng.chance(if enum_ { 80 } else { 40 }) {
            a.project = Some(format!("{}Proj", base));
        }
        if self.rng.chance(if enum_ { 70 } else { 35 }) {
            a.project_ref = Some(format!("{}ProjRef", base));
        }
        if self.rng.chance(35) {
            a.replace = Some(if enum_ || self.rng.chance(50) { Some(format!("{}Own", base)) } else { None });
        } else if self.rng.chance(40) {
            a.pinned_drop = true;
        }
        match self.rng.below(6) {
            0 => a.unsafe_unpin = true,
            1 => a.not_unpin = true,
            _ => {}
        }
        if a.unsafe_unpin {
            for i in 0..item.generics.len() {
                if matches!(item.generics[i], GParam::Type { .. }) && self.rng.chance(60) {
                    item.unsafe_unpin_bounds.push(i);
                }
            }
        }
        let mut order: Vec<u8> = (0..6).collect();
        for i in (1..order.len()).rev() {
            let j = self.rng.below(i + 1);
            order.swap(i, j);
        }
        item.args.order = order;
    }
}

fn add_bound(item: &mut Item, param: usize, b: &'static str) {
    if let GParam::Type { bounds, .. } = &mut item.generics[param] {
        if !bounds.contains(&Bound::Trait(b)) {
            bounds.push(Bound::Trait(b));
        }
    }
}

/// `&'static T` (and `&'static Self`) need the parameters inside to be
/// `'static`: bound them so.
fn static_bounds(item: &mut Item) {
    let mut need: Vec<usize> = Vec::new();
    for f in item.all_fields() {
        ty_any(&f.ty, &|t| {
            if let Ty::Ref { lt, inner, .. } = t {
                if lt.name == "static" {
                    let mut found = Vec::new();
                    collect_params(inner, &mut found);
                    if !found.is_empty() {
                        STATIC_NEED.with(|n| n.borrow_mut().extend(found));
                    }
                }
            }
            if let Ty::SelfTy(SelfKind::Ref, Some(lt)) = t {
                if lt.name == "static" {
                    STATIC_NEED.with(|n| n.borrow_mut().push(usize::MAX));
                }
            }
            false
        });
    }
    STATIC_NEED.with(|n| need.extend(n.borrow_mut().drain(..)));
    let all = need.contains(&usize::MAX);
    for (i, g) in item.generics.iter_mut().enumerate() {
        if let GParam::Type { bounds, .. } = g {
            if (all || need.contains(&i)) && !bounds.contains(&Bound::Outlives("static".into())) {
                bounds.push(Bound::Outlives("static".into()));
            }
        }
    }
}

thread_local! {
    static STATIC_NEED: std::cell::RefCell<Vec<usize>> = std::cell::RefCell::new(Vec::new());
}

fn collect_params(t: &Ty, out: &mut Vec<usize>) {
    ty_any(t, &|t| {
        if let Ty::Param(i) | Ty::Assoc { param: i, .. } = t {
            STATIC_NEED.with(|n| n.borrow_mut().push(*i));
        }
        if let Ty::SelfTy(..) = t {
            STATIC_NEED.with(|n| n.borrow_mut().push(usize::MAX));
        }
        false
    });
    let _ = out;
}

/// Under `&'static`, every lifetime must be `'static` too, and `Self` may
/// only appear when the item has no lifetime parameter.
fn static_inside(t: &mut Ty, under: bool, has_lts: bool) {
    match t {
        Ty::Ref { lt, inner, .. } => {
            if under {
                *lt = Lt { name: "static".into(), frag: false };
            }
            let u = under || lt.name == "static";
            static_inside(inner, u, has_lts);
        }
        Ty::Dyn { lt: Some(lt), .. } if under => *lt = Lt { name: "static".into(), frag: false },
        Ty::SelfTy(..) if under && has_lts => *t = Ty::Prim("u8"),
        Ty::SelfTy(_, Some(lt)) if under => *lt = Lt { name: "static".into(), frag: false },
        Ty::Ptr { inner, .. } | Ty::Array(inner, _) | Ty::Phantom(inner) | Ty::Boxed(inner) | Ty::Opt(inner) | Ty::Frag(inner) | Ty::Mac(inner) | Ty::IterItem(inner) | Ty::IntoIter(inner) => {
            static_inside(inner, under, has_lts)
        }
        Ty::Tuple(items) => items.iter_mut().for_each(|t| static_inside(t, under, has_lts)),
        Ty::FnPtr { args, ret, .. } => {
            // A function pointer outlives `'static` only when its parts do.
            args.iter_mut().for_each(|t| static_inside(t, under, has_lts));
            if let Some(r) = ret {
                static_inside(r, under, has_lts);
            }
        }
        _ => {}
    }
}
