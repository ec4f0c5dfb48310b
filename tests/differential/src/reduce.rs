//! Shrinking a failing item on the model: every candidate is the item with
//! one thing taken away (a variant, a field, a statement, an argument, a
//! generic parameter, a bound, a fragment wrapper, an attribute) or one type
//! made simpler; the first candidate that still fails the same way replaces
//! the item, until none does.

use crate::model::*;

fn tys_mut(item: &mut Item, f: &mut dyn FnMut(&mut Ty)) {
    for fl in item.fields.iter_mut() {
        walk(&mut fl.ty, f);
    }
    for v in item.variants.iter_mut() {
        for fl in v.fields.iter_mut() {
            walk(&mut fl.ty, f);
        }
    }
    for g in item.generics.iter_mut() {
        if let GParam::Type { default: Some(d), .. } = g {
            walk(d, f);
        }
    }
}

fn walk(t: &mut Ty, f: &mut dyn FnMut(&mut Ty)) {
    match t {
        Ty::Ref { inner, .. } | Ty::Ptr { inner, .. } | Ty::Array(inner, _) | Ty::Phantom(inner) => walk(inner, f),
        Ty::Boxed(inner) | Ty::Opt(inner) | Ty::Frag(inner) | Ty::Mac(inner) => walk(inner, f),
        Ty::IterItem(inner) | Ty::IntoIter(inner) => walk(inner, f),
        Ty::Tuple(items) => items.iter_mut().for_each(|t| walk(t, f)),
        Ty::FnPtr { args, ret, .. } => {
            args.iter_mut().for_each(|t| walk(t, f));
            if let Some(r) = ret {
                walk(r, f);
            }
        }
        _ => {}
    }
    f(t);
}

/// Removes generic parameter `idx` (unused), shifting the later indices.
fn remove_param(item: &mut Item, idx: usize) {
    item.generics.remove(idx);
    let shift = |i: &mut usize| {
        if *i > idx {
            *i -= 1
        }
    };
    tys_mut(item, &mut |t| match t {
        Ty::Param(i) | Ty::Assoc { param: i, .. } => shift(i),
        Ty::Array(_, c) => {
            if let CKind::Param(i) = &mut c.kind {
                shift(i)
            }
        }
        _ => {}
    });
    for g in item.generics.iter_mut() {
        if let GParam::Const { default: Some(c), .. } = g {
            if let CKind::Param(i) = &mut c.kind {
                shift(i)
            }
        }
    }
    for w in item.wheres.iter_mut() {
        match w {
            Where::Param { param, .. } | Where::HigherRanked { param, .. } | Where::Assoc { param, .. } => shift(param),
            _ => {}
        }
    }
    item.unsafe_unpin_bounds.iter_mut().for_each(|i| shift(i));
    for inst in item.insts.iter_mut() {
        inst.remove(idx);
    }
}

/// Removes generic parameter `idx` with every use of it: types become `u8`,
/// lifetimes `'static`, const values `2`; bounds and predicates naming it go.
fn erase_param(item: &mut Item, idx: usize) {
    let name = item.generics[idx].name();
    let lt_name = name.trim_start_matches('\'').to_string();
    let fix_lt = |l: &mut Lt| {
        if l.name == lt_name {
            l.name = "static".into();
            l.frag = false;
        }
    };
    tys_mut(item, &mut |t| match t {
        Ty::Param(i) if *i == idx => *t = Ty::Prim("u8"),
        Ty::Assoc { param, .. } if *param == idx => *t = Ty::Prim("u16"),
        Ty::Array(_, c) if matches!(c.kind, CKind::Param(i) if i == idx) => c.kind = CKind::Lit(2),
        Ty::Ref { lt, .. } => fix_lt(lt),
        Ty::Dyn { lt: Some(lt), .. } | Ty::SelfTy(_, Some(lt)) => fix_lt(lt),
        _ => {}
    });
    for g in item.generics.iter_mut() {
        match g {
            GParam::Lifetime { bounds, .. } => bounds.retain(|b| *b != lt_name),
            GParam::Type { bounds, .. } => bounds.retain(|b| !matches!(b, Bound::Outlives(l) if *l == lt_name)),
            GParam::Const { default: Some(c), .. } if matches!(c.kind, CKind::Param(i) if i == idx) => c.kind = CKind::Lit(2),
            _ => {}
        }
    }
    item.wheres.retain(|w| match w {
        Where::Param { param, .. } | Where::HigherRanked { param, .. } | Where::Assoc { param, .. } => *param != idx,
        Where::Lifetime { a, b } => *a != lt_name && *b != lt_name,
    });
    for w in item.wheres.iter_mut() {
        if let Where::Param { bounds, .. } = w {
            bounds.retain(|b| !matches!(b, Bound::Outlives(l) if *l == lt_name));
        }
    }
    item.wheres.retain(|w| !matches!(w, Where::Param { bounds, .. } if bounds.is_empty()));
    item.unsafe_unpin_bounds.retain(|&i| i != idx);
    remove_param(item, idx);
}

/// Simpler versions of a type: `u8`, its parts, and the type with one part simpler.
fn simpler(t: &Ty) -> Vec<Ty> {
    let mut out = Vec::new();
    if !matches!(t, Ty::Prim("u8")) {
        out.push(Ty::Prim("u8"));
    }
    match t {
        Ty::Frag(inner) | Ty::Mac(inner) | Ty::IterItem(inner) | Ty::IntoIter(inner) => out.push((**inner).clone()),
        Ty::Opt(inner) | Ty::Array(inner, _) | Ty::Phantom(inner) | Ty::Boxed(inner) => {
            if !matches!(**inner, Ty::Dyn { .. }) {
                out.push((**inner).clone());
            }
        }
        Ty::Tuple(items) if !items.is_empty() => {
            for i in 0..items.len() {
                let mut v = items.clone();
                v.remove(i);
                out.push(Ty::Tuple(v));
            }
        }
        _ => {}
    }
    // One part simpler.
    match t {
        Ty::Ref { lt, mutable, inner } => {
            if *mutable {
                out.push(Ty::Ref { lt: lt.clone(), mutable: false, inner: inner.clone() });
            }
            if lt.frag {
                out.push(Ty::Ref { lt: Lt { frag: false, ..lt.clone() }, mutable: *mutable, inner: inner.clone() });
            }
            for s in simpler(inner) {
                out.push(Ty::Ref { lt: lt.clone(), mutable: *mutable, inner: Box::new(s) });
            }
        }
        Ty::Ptr { mutable, inner } => {
            for s in simpler(inner) {
                out.push(Ty::Ptr { mutable: *mutable, inner: Box::new(s) });
            }
        }
        Ty::Dyn { kw, tr, send, lt } => {
            if *send {
                out.push(Ty::Dyn { kw: *kw, tr: *tr, send: false, lt: lt.clone() });
            }
            if lt.is_some() && *tr != DynTrait::ObjB {
                out.push(Ty::Dyn { kw: *kw, tr: *tr, send: *send, lt: None });
            }
            if *tr != DynTrait::Obj {
                out.push(Ty::Dyn { kw: *kw, tr: DynTrait::Obj, send: *send, lt: lt.clone() });
            }
        }
        Ty::FnPtr { hr, unsafe_, args, ret } => {
            if ret.is_some() {
                out.push(Ty::FnPtr { hr: hr.clone(), unsafe_: *unsafe_, args: args.clone(), ret: None });
            }
            if *unsafe_ {
                out.push(Ty::FnPtr { hr: hr.clone(), unsafe_: false, args: args.clone(), ret: ret.clone() });
            }
            for i in 0..args.len() {
                let mut a = args.clone();
                a.remove(i);
                out.push(Ty::FnPtr { hr: hr.clone(), unsafe_: *unsafe_, args: a, ret: ret.clone() });
                for s in simpler(&args[i]) {
                    let mut a = args.clone();
                    a[i] = s;
                    out.push(Ty::FnPtr { hr: hr.clone(), unsafe_: *unsafe_, args: a, ret: ret.clone() });
                }
            }
            if hr.is_some() {
                out.push(Ty::FnPtr { hr: None, unsafe_: *unsafe_, args: vec![], ret: None });
            }
        }
        Ty::Array(inner, c) => {
            if c.frag {
                out.push(Ty::Array(inner.clone(), CExpr { kind: c.kind.clone(), frag: false }));
            }
            if !matches!(c.kind, CKind::Lit(_)) {
                out.push(Ty::Array(inner.clone(), CExpr { kind: CKind::Lit(2), frag: c.frag }));
            }
            for s in simpler(inner) {
                out.push(Ty::Array(Box::new(s), c.clone()));
            }
        }
        Ty::Tuple(items) => {
            for i in 0..items.len() {
                for s in simpler(&items[i]) {
                    let mut v = items.clone();
                    v[i] = s;
                    out.push(Ty::Tuple(v));
                }
            }
        }
        Ty::Phantom(inner) => simpler(inner).into_iter().for_each(|s| out.push(Ty::Phantom(Box::new(s)))),
        Ty::Mac(inner) => simpler(inner).into_iter().for_each(|s| out.push(Ty::Mac(Box::new(s)))),
        Ty::Frag(inner) => simpler(inner).into_iter().for_each(|s| out.push(Ty::Frag(Box::new(s)))),
        Ty::Boxed(inner) => simpler(inner).into_iter().for_each(|s| out.push(Ty::Boxed(Box::new(s)))),
        Ty::Opt(inner) => simpler(inner).into_iter().for_each(|s| out.push(Ty::Opt(Box::new(s)))),
        _ => {}
    }
    out
}

fn stmt_candidates(stmts: &[Stmt]) -> Vec<Vec<Stmt>> {
    let mut out = Vec::new();
    for i in 0..stmts.len() {
        let mut v = stmts.to_vec();
        v.remove(i);
        out.push(v);
    }
    for i in 0..stmts.len() {
        let inner = match &stmts[i] {
            Stmt::Block(b, f) => {
                if *f {
                    let mut v = stmts.to_vec();
                    v[i] = Stmt::Block(b.clone(), false);
                    out.push(v);
                }
                Some(b)
            }
            Stmt::If(b) | Stmt::Loop(b) | Stmt::Closure(b) | Stmt::TtMac(b) => Some(b),
            _ => None,
        };
        if let Some(b) = inner {
            // Inline the children in place of the compound statement.
            let mut v = stmts[..i].to_vec();
            v.extend(b.iter().cloned());
            v.extend(stmts[i + 1..].iter().cloned());
            out.push(v);
            for c in stmt_candidates(b) {
                let mut v = stmts.to_vec();
                v[i] = match &stmts[i] {
                    Stmt::Block(_, f) => Stmt::Block(c, *f),
                    Stmt::If(_) => Stmt::If(c),
                    Stmt::Loop(_) => Stmt::Loop(c),
                    Stmt::Closure(_) => Stmt::Closure(c),
                    Stmt::TtMac(_) => Stmt::TtMac(c),
                    _ => unreachable!(),
                };
                out.push(v);
            }
        }
    }
    out
}

/// Per field list: candidates on its fields.
fn field_candidates(fields: &[Field], named_ok: bool) -> Vec<Vec<Field>> {
    let mut out = Vec::new();
    for i in 0..fields.len() {
        let mut v = fields.to_vec();
        v.remove(i);
        out.push(v);
    }
    for i in 0..fields.len() {
        let f = &fields[i];
        let mut push = |g: Field| {
            let mut v = fields.to_vec();
            v[i] = g;
            out.push(v);
        };
        if f.pin != PinAttr::None && f.pin != PinAttr::Plain {
            push(Field { pin: PinAttr::Plain, ..f.clone() });
        }
        if f.pin != PinAttr::None {
            push(Field { pin: PinAttr::None, ..f.clone() });
        }
        if !f.attrs.is_empty() {
            push(Field { attrs: vec![], ..f.clone() });
        }
        if f.vis.kind != VisKind::Inherited || f.vis.frag {
            push(Field { vis: Vis { kind: VisKind::Inherited, frag: false }, ..f.clone() });
        }
        if let Some(n) = &f.name {
            if n.frag {
                push(Field { name: Some(Ident { frag: false, ..n.clone() }), ..f.clone() });
            }
            if named_ok && n.text != "a" && !fields.iter().any(|o| o.name.as_ref().is_some_and(|m| m.text == "a")) {
                push(Field { name: Some(Ident { text: "a".into(), frag: n.frag }), ..f.clone() });
            }
        }
        for t in simpler(&f.ty) {
            push(Field { ty: t, ..f.clone() });
        }
    }
    out
}

pub fn candidates(item: &Item) -> Vec<Item> {
    let mut out: Vec<Item> = Vec::new();
    let mut with = |f: &dyn Fn(&mut Item)| {
        let mut c = item.clone();
        f(&mut c);
        out.push(c);
    };
    if item.module {
        with(&|c| {
            c.module = false;
            for v in std::iter::once(&mut c.vis).chain(c.fields.iter_mut().map(|f| &mut f.vis)) {
                if matches!(v.kind, VisKind::PubSuper | VisKind::PubInMod) {
                    v.kind = VisKind::PubCrate;
                }
            }
        });
    }
    if item.rename_drop_params {
        with(&|c| c.rename_drop_params = false);
    }
    if item.mut_self {
        with(&|c| c.mut_self = false);
    }
    if item.outer != Outer::None {
        with(&|c| c.outer = Outer::None);
    }
    if item.runtime {
        with(&|c| c.runtime = false);
    }
    for i in 0..item.variants.len() {
        with(&|c| {
            c.variants.remove(i);
            c.run_variants = (0, 0);
        });
    }
    if let Some(b) = &item.body {
        for s in stmt_candidates(b) {
            with(&|c| c.body = Some(s.clone()));
        }
    }
    for fs in field_candidates(&item.fields, true) {
        with(&|c| c.fields = fs.clone());
    }
    for v in 0..item.variants.len() {
        for fs in field_candidates(&item.variants[v].fields, true) {
            with(&|c| {
                c.variants[v].fields = fs.clone();
                if fs.is_empty() {
                    c.variants[v].shape = Shape::Unit;
                }
            });
        }
        if !item.variants[v].attrs.is_empty() {
            with(&|c| c.variants[v].attrs.clear());
        }
        if item.variants[v].name.frag {
            with(&|c| c.variants[v].name.frag = false);
        }
    }
    let a = &item.args;
    if a.pinned_drop {
        with(&|c| {
            c.args.pinned_drop = false;
            c.body = None;
        });
    }
    if a.unsafe_unpin {
        with(&|c| {
            c.args.unsafe_unpin = false;
            c.unsafe_unpin_bounds.clear();
        });
    }
    if a.not_unpin {
        with(&|c| c.args.not_unpin = false);
    }
    if a.project.is_some() {
        with(&|c| c.args.project = None);
    }
    if a.project_ref.is_some() {
        with(&|c| c.args.project_ref = None);
    }
    if a.replace.is_some() {
        with(&|c| c.args.replace = None);
        if !item.is_enum && matches!(a.replace, Some(Some(_))) {
            with(&|c| c.args.replace = Some(None));
        }
    }
    for i in 0..item.unsafe_unpin_bounds.len() {
        with(&|c| {
            c.unsafe_unpin_bounds.remove(i);
        });
    }
    for i in 0..item.insts.len() {
        with(&|c| {
            c.insts.remove(i);
        });
    }
    for i in 0..item.wheres.len() {
        with(&|c| {
            c.wheres.remove(i);
        });
    }
    for i in 0..item.generics.len() {
        if !item.uses_param(i) {
            with(&|c| remove_param(c, i));
        } else {
            with(&|c| erase_param(c, i));
        }
        match &item.generics[i] {
            GParam::Type { bounds, default, name } => {
                for b in 0..bounds.len() {
                    with(&|c| {
                        if let GParam::Type { bounds, .. } = &mut c.generics[i] {
                            bounds.remove(b);
                        }
                    });
                }
                if default.is_some() {
                    with(&|c| {
                        if let GParam::Type { default, .. } = &mut c.generics[i] {
                            *default = None;
                        }
                    });
                }
                if name.frag {
                    with(&|c| {
                        if let GParam::Type { name, .. } = &mut c.generics[i] {
                            name.frag = false;
                        }
                    });
                }
            }
            GParam::Lifetime { lt, bounds } => {
                if !bounds.is_empty() {
                    with(&|c| {
                        if let GParam::Lifetime { bounds, .. } = &mut c.generics[i] {
                            bounds.clear();
                        }
                    });
                }
                if lt.frag {
                    with(&|c| {
                        if let GParam::Lifetime { lt, .. } = &mut c.generics[i] {
                            lt.frag = false;
                        }
                    });
                }
            }
            GParam::Const { default, .. } => {
                if default.is_some() {
                    with(&|c| {
                        if let GParam::Const { default, .. } = &mut c.generics[i] {
                            *default = None;
                        }
                    });
                }
            }
        }
    }
    if !item.attrs.is_empty() {
        with(&|c| c.attrs.clear());
    }
    if item.vis.kind != VisKind::Inherited || item.vis.frag {
        with(&|c| c.vis = Vis { kind: VisKind::Inherited, frag: false });
    }
    if item.name.frag {
        with(&|c| c.name.frag = false);
    }
    out.retain(valid);
    out
}

/// The rules of a valid item that a candidate may break.
pub fn valid(item: &Item) -> bool {
    if item.is_enum {
        !item.variants.is_empty() && item.all_fields().iter().any(|f| !f.cfg_out)
    } else {
        item.fields.iter().any(|f| !f.cfg_out)
    }
}

/// A size measure: the reducer only accepts progress. The debug text of the
/// item, in which the "nothing" values (`None`, `false`, an inherited
/// visibility) weigh nothing and `true` weighs more than any name, so that
/// clearing a flag, a wrapper or an option counts as progress too.
pub fn size(item: &Item) -> usize {
    let s = format!("{:?}", item);
    let s = s.replace("Inherited", "").replace("None", "").replace("false", "").replace("true", "tttttttt");
    s.len()
}
