//! Rust source from the model, in two modes: with `#[fastmoor]` (the program
//! under test) and plain (the generator's self-check: no macro, no `#[pin]`,
//! the projections done by hand with `unsafe`, the drop body in an inherent
//! method that a plain `Drop` calls).

use crate::body::{self, BodyCx};
use crate::model::*;

#[derive(Clone, Copy, PartialEq, Debug)]
pub enum Mode {
    Fastmoor,
    Plain,
}

/// Collects `macro_rules!` fragments while an item definition is rendered;
/// `None` outside definitions (checks never go through fragments).
pub struct Frags(Option<Vec<(&'static str, String)>>);

impl Frags {
    fn put(&mut self, kind: &'static str, text: String, wanted: bool) -> String {
        match &mut self.0 {
            Some(list) if wanted => {
                list.push((kind, text));
                format!("$f{}", list.len() - 1)
            }
            _ => text,
        }
    }
}

/// Concrete values of the item's parameters (by index) and of `Self`.
pub struct Subst {
    pub args: Vec<String>,
    pub self_ty: String,
}

pub struct Cx<'a> {
    pub item: &'a Item,
    pub frags: Frags,
    pub subst: Option<&'a Subst>,
}

impl<'a> Cx<'a> {
    pub fn plain(item: &'a Item) -> Self {
        Cx { item, frags: Frags(None), subst: None }
    }

    fn lt(&mut self, lt: &Lt) -> String {
        if let Some(s) = self.subst {
            if let Some(i) = self.item.generics.iter().position(|g| g.name() == format!("'{}", lt.name)) {
                return s.args[i].clone();
            }
        }
        self.frags.put("lifetime", format!("'{}", lt.name), lt.frag)
    }

    fn ident(&mut self, id: &Ident) -> String {
        self.frags.put("ident", id.text.clone(), id.frag)
    }

    fn param(&mut self, i: usize) -> String {
        if let Some(s) = self.subst {
            return s.args[i].clone();
        }
        match &self.item.generics[i] {
            GParam::Type { name, .. } => {
                let name = name.clone();
                self.ident(&name)
            }
            g => g.name(),
        }
    }

    fn self_ty(&self) -> String {
        match self.subst {
            Some(s) => s.self_ty.clone(),
            None => "Self".into(),
        }
    }

    pub fn cexpr(&mut self, c: &CExpr) -> String {
        let text = match &c.kind {
            CKind::Lit(n) => n.to_string(),
            CKind::Sum(a, b) => format!("{} + {}", a, b),
            CKind::Block(n) => format!("{{ {} + 1 }}", n),
            CKind::Param(i) => self.param(*i),
            CKind::Global => "LEN".into(),
            CKind::SizeOfU16 => "::std::mem::size_of::<u16>()".into(),
        };
        self.frags.put("expr", text, c.frag)
    }

    fn dyn_ty(&mut self, kw: bool, tr: DynTrait, send: bool, lt: &Option<Lt>) -> (String, bool) {
        let mut parts = vec![match tr {
            DynTrait::Obj => "Obj".to_string(),
            DynTrait::ObjLt => "ObjLt<'static>".to_string(),
            DynTrait::FnU8 => "Fn(u8) -> u8".to_string(),
            DynTrait::HrFn => "for<'z> Fn(&'z u8) -> &'z u8".to_string(),
            // No leading `::`: 2015 reads `dyn ::a::b` as the path `dyn::a::b`.
            DynTrait::Debug => "std::fmt::Debug".to_string(),
            DynTrait::Iter => "Iterator<Item = u8>".to_string(),
            DynTrait::ObjB => format!("ObjB<{}>", self.lt(lt.as_ref().unwrap())),
        }];
        if send {
            parts.push("Send".into());
        }
        if let (Some(l), false) = (lt, tr == DynTrait::ObjB) {
            parts.push(self.lt(l));
        }
        let multi = parts.len() > 1;
        (format!("{}{}", if kw { "dyn " } else { "" }, parts.join(" + ")), multi)
    }

    pub fn ty(&mut self, t: &Ty) -> String {
        match t {
            Ty::Prim(p) => p.to_string(),
            Ty::Param(i) => self.param(*i),
            Ty::Ref { lt, mutable, inner } => {
                let l = self.lt(lt);
                let m = if *mutable { "mut " } else { "" };
                match &**inner {
                    Ty::Dyn { kw, tr, send, lt } => {
                        let (d, multi) = self.dyn_ty(*kw, *tr, *send, lt);
                        if multi { format!("&{} {}({})", l, m, d) } else { format!("&{} {}{}", l, m, d) }
                    }
                    other => format!("&{} {}{}", l, m, self.ty(other)),
                }
            }
            Ty::Ptr { mutable, inner } => {
                let m = if *mutable { "*mut " } else { "*const " };
                match &**inner {
                    Ty::Dyn { kw, tr, send, lt } => {
                        let (d, multi) = self.dyn_ty(*kw, *tr, *send, lt);
                        if multi { format!("{}({})", m, d) } else { format!("{}{}", m, d) }
                    }
                    other => format!("{}{}", m, self.ty(other)),
                }
            }
            Ty::Dyn { kw, tr, send, lt } => self.dyn_ty(*kw, *tr, *send, lt).0,
            Ty::FnPtr { hr, unsafe_, args, ret } => {
                let binder = hr.as_ref().map(|h| format!("for<'{}> ", h)).unwrap_or_default();
                let args: Vec<String> = args.iter().map(|a| self.ty(a)).collect();
                let ret = ret.as_ref().map(|r| format!(" -> {}", self.ty(r))).unwrap_or_default();
                format!("{}{}fn({}){}", binder, if *unsafe_ { "unsafe " } else { "" }, args.join(", "), ret)
            }
            Ty::Array(inner, c) => {
                let i = self.ty(inner);
                format!("[{}; {}]", i, self.cexpr(c))
            }
            Ty::Tuple(items) => {
                let parts: Vec<String> = items.iter().map(|t| self.ty(t)).collect();
                if parts.len() == 1 { format!("({},)", parts[0]) } else { format!("({})", parts.join(", ")) }
            }
            Ty::Phantom(inner) => format!("::std::marker::PhantomData<{}>", self.ty(inner)),
            Ty::PhantomPinned => "::std::marker::PhantomPinned".into(),
            Ty::SelfTy(kind, lt) => {
                let s = self.self_ty();
                match kind {
                    SelfKind::Boxed => format!("Box<{}>", s),
                    SelfKind::Ref => {
                        let l = self.lt(lt.as_ref().unwrap());
                        format!("&{} {}", l, s)
                    }
                    SelfKind::Ptr => format!("*const {}", s),
                    SelfKind::OptBox => format!("Option<Box<{}>>", s),
                    SelfKind::PhantomPtr => format!("::std::marker::PhantomData<*const {}>", s),
                    SelfKind::Assoc => format!("<{} as Tr2>::B", s),
                }
            }
            Ty::Assoc { param, qualified } => {
                let p = self.param(*param);
                if *qualified || self.subst.is_some() { format!("<{} as Tr>::A", p) } else { format!("{}::A", p) }
            }
            Ty::Boxed(inner) => match &**inner {
                Ty::Dyn { kw, tr, send, lt } => format!("Box<{}>", self.dyn_ty(*kw, *tr, *send, lt).0),
                other => format!("Box<{}>", self.ty(other)),
            },
            Ty::Opt(inner) => format!("Option<{}>", self.ty(inner)),
            Ty::Frag(inner) => {
                // What a fragment holds is passed as written: no fragment inside.
                let saved = self.frags.0.take();
                let text = self.ty(inner);
                self.frags.0 = saved;
                self.frags.put("ty", text, true)
            }
            Ty::Mac(inner) => format!("id_ty!({})", self.ty(inner)),
            Ty::D => "D".into(),
            Ty::IterItem(inner) => format!("<Option<{}> as IntoIterator>::Item", self.ty(inner)),
            Ty::IntoIter(inner) => format!("<Option<{}> as IntoIterator>::IntoIter", self.ty(inner)),
        }
    }

    fn vis(&mut self, v: &Vis) -> String {
        let text = match v.kind {
            VisKind::Inherited => "",
            VisKind::Pub => "pub",
            VisKind::PubCrate => "pub(crate)",
            VisKind::PubInCrate => "pub(in crate)",
            VisKind::PubSelf => "pub(self)",
            VisKind::PubSuper => "pub(super)",
            VisKind::PubInMod => "",
        }
        .to_string();
        let text = if v.kind == VisKind::PubInMod { format!("pub(in crate::m{})", self.item.id) } else { text };
        let out = self.frags.put("vis", text, v.frag);
        if out.is_empty() { out } else { out + " " }
    }

    fn attr(&mut self, a: &Attr) -> String {
        let meta = match &a.kind {
            AttrKind::DocComment(t) => return format!("/// {}\n", t),
            AttrKind::Doc(t) => format!("doc = \"{}\"", t),
            AttrKind::CfgTrue => "cfg(all())".into(),
            AttrKind::AllowUnused => "allow(unused)".into(),
            AttrKind::CfgAttrDoc => "cfg_attr(all(), doc = \"conditional\")".into(),
            AttrKind::DocHidden => "doc(hidden)".into(),
            AttrKind::NonExhaustive => "non_exhaustive".into(),
            AttrKind::ReprC => "repr(C)".into(),
            AttrKind::MustUse => "must_use".into(),
        };
        format!("#[{}]\n", self.frags.put("meta", meta, a.frag))
    }

    fn bound(&mut self, b: &Bound) -> String {
        match b {
            Bound::Trait(t) => t.to_string(),
            Bound::Outlives(l) => self.lt(&Lt { name: l.clone(), frag: false }),
            Bound::MaybeSized => "?Sized".into(),
        }
    }

    /// `<'a: 'b, T: Tr = u8, const N: usize = 2>`; `defaults` false for impls.
    pub fn generics_decl(&mut self, defaults: bool) -> String {
        if self.item.generics.is_empty() {
            return String::new();
        }
        let gs = self.item.generics.clone();
        let parts: Vec<String> = gs
            .iter()
            .map(|g| match g {
                GParam::Lifetime { lt, bounds } => {
                    let mut s = self.lt(lt);
                    if !bounds.is_empty() {
                        let bs: Vec<String> = bounds.iter().map(|b| self.lt(&Lt { name: b.clone(), frag: false })).collect();
                        s = format!("{}: {}", s, bs.join(" + "));
                    }
                    s
                }
                GParam::Type { name, bounds, default } => {
                    let mut s = self.ident(name);
                    if !bounds.is_empty() {
                        let bs: Vec<String> = bounds.iter().map(|b| self.bound(b)).collect();
                        s = format!("{}: {}", s, bs.join(" + "));
                    }
                    if let (true, Some(d)) = (defaults, default) {
                        s = format!("{} = {}", s, self.ty(d));
                    }
                    s
                }
                GParam::Const { name, ty, default } => {
                    let mut s = format!("const {}: {}", name, ty);
                    if let (true, Some(d)) = (defaults, default) {
                        s = format!("{} = {}", s, self.cexpr(d));
                    }
                    s
                }
            })
            .collect();
        format!("<{}>", parts.join(", "))
    }

    /// `<'a, T, N>`: the parameters as arguments.
    pub fn generics_args(&mut self) -> String {
        if self.item.generics.is_empty() {
            return String::new();
        }
        let parts: Vec<String> = (0..self.item.generics.len()).map(|i| self.param(i)).collect();
        format!("<{}>", parts.join(", "))
    }

    pub fn where_clause(&mut self) -> String {
        if self.item.wheres.is_empty() {
            return String::new();
        }
        let ws = self.item.wheres.clone();
        let parts: Vec<String> = ws
            .iter()
            .map(|w| match w {
                Where::Param { param, bounds } => {
                    let p = self.param(*param);
                    let bs: Vec<String> = bounds.iter().map(|b| self.bound(b)).collect();
                    format!("{}: {}", p, bs.join(" + "))
                }
                Where::Lifetime { a, b } => {
                    let a = self.lt(&Lt { name: a.clone(), frag: false });
                    let b = self.lt(&Lt { name: b.clone(), frag: false });
                    format!("{}: {}", a, b)
                }
                Where::HigherRanked { param, hr } => {
                    let p = self.param(*param);
                    format!("for<'{hr}> &'{hr} {p}: ::std::fmt::Debug")
                }
                Where::Assoc { param, qualified } => {
                    let p = self.param(*param);
                    if *qualified { format!("<{} as Tr>::A: Copy", p) } else { format!("{}::A: Copy", p) }
                }
            })
            .collect();
        format!(" where {}", parts.join(", "))
    }

    fn field(&mut self, f: &Field, mode: Mode, in_variant: bool) -> String {
        let mut out = String::new();
        if f.cfg_out {
            out.push_str("#[cfg(any())]\n");
        }
        let pin = if mode == Mode::Fastmoor {
            match f.pin {
                PinAttr::None => String::new(),
                PinAttr::Plain => "#[pin]\n".into(),
                PinAttr::CfgAttrTrue => "#[cfg_attr(all(), pin)]\n".into(),
                PinAttr::CfgAttrFalse => "#[cfg_attr(any(), pin)]\n".into(),
                PinAttr::NestedCfgAttr => "#[cfg_attr(all(), cfg_attr(all(), pin))]\n".into(),
                PinAttr::Meta => format!("#[{}]\n", self.frags.put("meta", "pin".into(), true)),
            }
        } else {
            String::new()
        };
        if f.pin_first {
            out.push_str(&pin);
        }
        for a in &f.attrs {
            out.push_str(&self.attr(a));
        }
        if !f.pin_first {
            out.push_str(&pin);
        }
        if !in_variant {
            out.push_str(&self.vis(&f.vis));
        }
        if let Some(n) = &f.name {
            out.push_str(&self.ident(n));
            out.push_str(": ");
        }
        out.push_str(&self.ty(&f.ty));
        out
    }

    fn fields(&mut self, shape: Shape, fields: &[Field], mode: Mode, in_variant: bool) -> String {
        let parts: Vec<String> = fields.iter().map(|f| self.field(f, mode, in_variant)).collect();
        match shape {
            Shape::Named => format!("{{\n{},\n}}", parts.join(",\n")),
            Shape::Tuple => format!("({})", parts.join(",\n")),
            Shape::Unit => String::new(),
        }
    }

    /// The `#[fastmoor(..)]` attribute.
    fn fastmoor_attr(&self) -> String {
        let a = &self.item.args;
        let mut parts = Vec::new();
        for k in &a.order {
            match k {
                0 if a.pinned_drop => parts.push("PinnedDrop".to_string()),
                1 if a.unsafe_unpin => parts.push("UnsafeUnpin".to_string()),
                2 if a.not_unpin => parts.push("!Unpin".to_string()),
                3 => {
                    if let Some(n) = &a.project {
                        parts.push(format!("project = {}", n))
                    }
                }
                4 => {
                    if let Some(n) = &a.project_ref {
                        parts.push(format!("project_ref = {}", n))
                    }
                }
                5 => match &a.replace {
                    Some(Some(n)) => parts.push(format!("project_replace = {}", n)),
                    Some(None) => parts.push("project_replace".to_string()),
                    None => {}
                },
                _ => {}
            }
        }
        if parts.is_empty() { "#[fastmoor]\n".into() } else { format!("#[fastmoor({})]\n", parts.join(", ")) }
    }

    /// The item's definition, fragments collected.
    fn definition(&mut self, mode: Mode) -> String {
        let item = self.item;
        let mut out = String::new();
        let mut attrs = String::new();
        for a in &item.attrs {
            attrs.push_str(&self.attr(a));
        }
        if item.lowercase {
            attrs.push_str("#[allow(non_camel_case_types)]\n");
        }
        let fm = if mode == Mode::Fastmoor { self.fastmoor_attr() } else { String::new() };
        if item.attrs_before {
            out.push_str(&attrs);
            out.push_str(&fm);
        } else {
            out.push_str(&fm);
            out.push_str(&attrs);
        }
        out.push_str(&self.vis(&item.vis));
        out.push_str(if item.is_enum { "enum " } else { "struct " });
        out.push_str(&self.ident(&item.name));
        out.push_str(&self.generics_decl(true));
        if item.is_enum {
            out.push_str(&self.where_clause());
            out.push_str(" {\n");
            for v in &item.variants {
                for a in &v.attrs {
                    out.push_str(&self.attr(a));
                }
                out.push_str(&self.ident(&v.name));
                out.push_str(&self.fields(v.shape, &v.fields, mode, true));
                out.push_str(",\n");
            }
            out.push_str("}\n");
        } else if item.shape == Shape::Tuple {
            out.push_str(&self.fields(Shape::Tuple, &item.fields, mode, false));
            out.push_str(&self.where_clause());
            out.push_str(";\n");
        } else {
            out.push_str(&self.where_clause());
            out.push(' ');
            out.push_str(&self.fields(Shape::Named, &item.fields, mode, false));
            out.push('\n');
        }
        out
    }
}

fn outer(o: Outer, text: String) -> String {
    match o {
        Outer::None => text,
        Outer::Tt => format!("tt_id! {{\n{}}}\n", text),
        Outer::Item => format!("item_id! {{\n{}}}\n", text),
    }
}

/// The definition, through its `macro_rules!` wrapper when any piece of it
/// is a fragment.
pub fn wrapped_definition(item: &Item, mode: Mode) -> String {
    let mut cx = Cx { item, frags: Frags(Some(Vec::new())), subst: None };
    let def = outer(item.outer, cx.definition(mode));
    let frags = cx.frags.0.take().unwrap();
    if frags.is_empty() {
        return def;
    }
    // An empty `vis` cannot end a group: an identifier follows it.
    let matcher: Vec<String> = frags
        .iter()
        .enumerate()
        .map(|(i, (k, _))| if *k == "vis" { format!("[$f{}:vis vis_end]", i) } else { format!("[$f{}:{}]", i, k) })
        .collect();
    let call: Vec<String> =
        frags.iter().map(|(k, t)| if *k == "vis" { format!("[{} vis_end]", t) } else { format!("[{}]", t) }).collect();
    format!(
        "macro_rules! m_{id} {{\n({m}) => {{\n{def}}};\n}}\nm_{id}!({c});\n",
        id = item.id,
        m = matcher.join(" "),
        c = call.join(" ")
    )
}

/// The present fields (cfg-removed ones dropped) with their access names:
/// the field name, or the position among the present fields.
pub fn present(fields: &[Field]) -> Vec<(String, &Field)> {
    fields
        .iter()
        .filter(|f| !f.cfg_out)
        .enumerate()
        .map(|(i, f)| (f.name.as_ref().map(|n| n.text.clone()).unwrap_or_else(|| i.to_string()), f))
        .collect()
}

/// Binding names for a pattern over the present fields.
fn bindings(fields: &[(String, &Field)]) -> Vec<String> {
    fields
        .iter()
        .map(|(n, _)| if n.chars().next().unwrap().is_ascii_digit() { format!("__x{}", n) } else { n.clone() })
        .collect()
}

/// `Self { a, b }` / `Self(__x0, __x1)` / `Proj::V { a }` over the present fields.
fn pattern(path: &str, shape: Shape, fields: &[(String, &Field)]) -> String {
    let b = bindings(fields);
    match shape {
        Shape::Named => format!("{} {{ {} }}", path, b.join(", ")),
        Shape::Tuple => format!("{}({})", path, b.join(", ")),
        Shape::Unit => path.to_string(),
    }
}

impl<'a> Cx<'a> {
    /// `let _: Pin<&mut T> = x;` lines for one field list. `kind`: "mut", "ref" or "own".
    fn field_asserts(&mut self, fields: &[(String, &Field)], values: &[String], kind: &str, mode: Mode) -> String {
        let mut out = String::new();
        for ((_, f), v) in fields.iter().zip(values) {
            let t = self.ty(&f.ty);
            let pinned = f.pin.pinned();
            let line = match (kind, pinned, mode) {
                ("mut", true, Mode::Fastmoor) => format!("let _: ::std::pin::Pin<&mut {}> = {};", t, v),
                ("mut", true, Mode::Plain) => format!("let _: ::std::pin::Pin<&mut {}> = unsafe {{ ::std::pin::Pin::new_unchecked({}) }};", t, v),
                ("mut", false, _) => format!("let _: &mut {} = {};", t, v),
                ("ref", true, Mode::Fastmoor) => format!("let _: ::std::pin::Pin<&{}> = {};", t, v),
                ("ref", true, Mode::Plain) => format!("let _: ::std::pin::Pin<&{}> = unsafe {{ ::std::pin::Pin::new_unchecked({}) }};", t, v),
                ("ref", false, _) => format!("let _: &{} = {};", t, v),
                ("own", true, Mode::Fastmoor) => format!("let _: ::std::marker::PhantomData<{}> = {};", t, v),
                ("own", false, Mode::Fastmoor) => format!("let _: {} = {};", t, v),
                ("own", true, Mode::Plain) => format!("let _: Option<::std::marker::PhantomData<{}>> = None;", t),
                ("own", false, Mode::Plain) => format!("let _: Option<{}> = None;", t),
                _ => unreachable!(),
            };
            out.push_str("        ");
            out.push_str(&line);
            out.push('\n');
        }
        out
    }

    /// The body of one check method: project, then bind every field to its
    /// expected type.
    fn check_body(&mut self, kind: &str, mode: Mode) -> String {
        let item = self.item;
        let a = &item.args;
        let name = match kind {
            "mut" => a.project.clone(),
            "ref" => a.project_ref.clone(),
            _ => a.replace.clone().flatten(),
        };
        let args = self.generics_args();
        let lt_args = if item.generics.is_empty() { "<'_>".to_string() } else { format!("<'_, {}", &args[1..]) };
        let call = match kind {
            "mut" => "self.project()".to_string(),
            "ref" => "self.project_ref()".to_string(),
            _ => "self.project_replace(__new)".to_string(),
        };
        let mut out = String::new();
        if mode == Mode::Plain && kind == "own" {
            // Only the types are checked: they must be well-formed here.
            let lists: Vec<&[Field]> =
                if item.is_enum { item.variants.iter().map(|v| &v.fields[..]).collect() } else { vec![&item.fields[..]] };
            for fields in lists {
                let fields = present(fields);
                let values = bindings(&fields);
                out.push_str(&self.field_asserts(&fields, &values, kind, mode));
            }
            out.push_str("        let _ = (self, __new);\n");
            return out;
        }
        if item.is_enum {
            let scrutinee = match (mode, kind) {
                (Mode::Fastmoor, _) => call,
                (Mode::Plain, "mut") => "unsafe { self.get_unchecked_mut() }".into(),
                (Mode::Plain, "ref") => "self.get_ref()".into(),
                (Mode::Plain, _) => "unsafe { self.get_unchecked_mut() }".into(),
            };
            let path = if mode == Mode::Fastmoor { name.clone().unwrap() } else { "Self".into() };
            out.push_str(&format!("        match {} {{\n", scrutinee));
            for v in &item.variants {
                let fields = present(&v.fields);
                let shape = if fields.is_empty() && v.shape != Shape::Unit { v.shape } else { v.shape };
                out.push_str(&format!("        {} => {{\n", pattern(&format!("{}::{}", path, v.name.text), shape, &fields)));
                let values = bindings(&fields);
                out.push_str(&self.field_asserts(&fields, &values, kind, mode));
                out.push_str("        }\n");
            }
            out.push_str("        }\n");
            if mode == Mode::Plain && kind == "own" {
                out.push_str("        let _ = __new;\n");
            }
            return out;
        }
        let fields = present(&item.fields);
        match mode {
            Mode::Fastmoor => {
                match &name {
                    Some(n) if kind != "own" => out.push_str(&format!("        let __p: {}{} = {};\n", n, lt_args, call)),
                    Some(n) => out.push_str(&format!("        let __p: {}{} = {};\n", n, args, call)),
                    None => out.push_str(&format!("        let __p = {};\n", call)),
                }
                let values: Vec<String> = fields.iter().map(|(n, _)| format!("__p.{}", n)).collect();
                out.push_str(&self.field_asserts(&fields, &values, kind, mode));
            }
            Mode::Plain => {
                let scrutinee = if kind == "ref" { "self.get_ref()" } else { "unsafe { self.get_unchecked_mut() }" };
                out.push_str(&format!("        let {} = {};\n", pattern("Self", item.shape, &fields), scrutinee));
                let values = bindings(&fields);
                out.push_str(&self.field_asserts(&fields, &values, kind, mode));
                if kind == "own" {
                    out.push_str("        let _ = __new;\n");
                }
            }
        }
        out
    }
}

/// Whether the item gets `project`/`project_ref`/`project_replace` methods.
pub fn has_methods(item: &Item) -> (bool, bool, bool) {
    let a = &item.args;
    if item.is_enum {
        (a.project.is_some(), a.project_ref.is_some(), matches!(a.replace, Some(Some(_))))
    } else {
        (true, true, a.replace.is_some())
    }
}

/// The instantiation of the item's parameters for `Unpin` check `k`, or for
/// the run-time checks (`None`: every type parameter is `D`).
pub fn subst(item: &Item, k: Option<usize>) -> Subst {
    let mut args = Vec::new();
    let mut ti = 0;
    for (i, g) in item.generics.iter().enumerate() {
        args.push(match g {
            GParam::Lifetime { .. } => "'static".to_string(),
            GParam::Type { .. } => {
                let pinned = k.map(|k| item.insts[k][i]).unwrap_or(false);
                ti += 1;
                match k {
                    None => "D".into(),
                    Some(_) if pinned => "::std::marker::PhantomPinned".into(),
                    Some(_) => "u8".into(),
                }
            }
            GParam::Const { ty, .. } => match *ty {
                "usize" => "2".into(),
                "bool" => "true".into(),
                _ => "1".into(),
            },
        });
    }
    let _ = ti;
    let self_ty = if args.is_empty() { item.name.text.clone() } else { format!("{}<{}>", item.name.text, args.join(", ")) };
    Subst { args, self_ty }
}

pub fn arg_values(item: &Item, k: Option<usize>) -> Vec<Option<Arg>> {
    item.generics
        .iter()
        .enumerate()
        .map(|(i, g)| match g {
            GParam::Type { .. } => Some(match k {
                None => Arg::D,
                Some(k) if item.insts[k][i] => Arg::Pinned,
                Some(_) => Arg::U8,
            }),
            _ => None,
        })
        .collect()
}

/// The model's answer: is the item `Unpin` under instantiation `k`?
pub fn expect_unpin(item: &Item, k: usize) -> bool {
    let args = arg_values(item, Some(k));
    if item.args.not_unpin {
        return false;
    }
    if item.args.unsafe_unpin {
        return item.unsafe_unpin_bounds.iter().all(|&i| args[i] != Some(Arg::Pinned));
    }
    item.all_fields().iter().filter(|f| !f.cfg_out && f.pin.pinned()).all(|f| ty_unpin(&f.ty, &args))
}

/// Everything about one item: definition, impls, checks, run-time test.
pub fn render_item(item: &Item, mode: Mode) -> String {
    let mut out = String::new();
    out.push_str(&wrapped_definition(item, mode));
    let mut cx = Cx::plain(item);
    let ig = cx.generics_decl(false);
    let ta = cx.generics_args();
    let wh = cx.where_clause();
    let name = &item.name.text;
    if item.has_self_assoc() {
        out.push_str(&format!("impl{ig} Tr2 for {name}{ta}{wh} {{ type B = u8; }}\n"));
    }
    if mode == Mode::Fastmoor && item.args.unsafe_unpin {
        let mut extra: Vec<String> = Vec::new();
        for &i in &item.unsafe_unpin_bounds {
            extra.push(format!("{}: ::std::marker::Unpin", item.generics[i].name()));
        }
        let wh2 = if extra.is_empty() {
            wh.clone()
        } else if wh.is_empty() {
            format!(" where {}", extra.join(", "))
        } else {
            format!("{}, {}", wh, extra.join(", "))
        };
        out.push_str(&format!("unsafe impl{ig} UnsafeUnpin for {name}{ta}{wh2} {{}}\n"));
    }
    // The helpers the drop bodies name, and the projection checks.
    out.push_str(&format!("impl{ig} {name}{ta}{wh} {{\n"));
    out.push_str("    const ID: u32 = 1;\n    fn helper(&self) -> u32 { 2 }\n    fn make() -> u32 { 3 }\n");
    let (m, r, o) = has_methods(item);
    if mode == Mode::Plain && item.body.is_some() {
        // What the drop bodies call on the projections, without them.
        if m {
            out.push_str("    fn project(self: ::std::pin::Pin<&mut Self>) {}\n");
        }
        if r {
            out.push_str("    fn project_ref(self: ::std::pin::Pin<&Self>) {}\n");
        }
    }
    if m {
        out.push_str("    fn __check_mut(self: ::std::pin::Pin<&mut Self>) {\n");
        out.push_str(&cx.check_body("mut", mode));
        out.push_str("    }\n");
    }
    if r {
        out.push_str("    fn __check_ref(self: ::std::pin::Pin<&Self>) {\n");
        out.push_str(&cx.check_body("ref", mode));
        out.push_str("    }\n");
    }
    if o {
        out.push_str("    fn __check_own(self: ::std::pin::Pin<&mut Self>, __new: Self) {\n");
        out.push_str(&cx.check_body("own", mode));
        out.push_str("    }\n");
    }
    out.push_str("}\n");
    if let Some(b) = &item.body {
        let mut text = String::new();
        if item.mut_self {
            text.push_str("        let _ = self.as_mut().project();\n");
        }
        body::render(b, &mut BodyCx { item, counter: 0 }, &mut text, 2);
        let recv = if item.mut_self { "mut self" } else { "self" };
        // The impl may name the parameters its own way.
        let mut renamed = item.clone();
        if item.rename_drop_params {
            for (i, g) in renamed.generics.iter_mut().enumerate() {
                if let GParam::Type { name, .. } = g {
                    *name = Ident { text: format!("Q{}", i), frag: false };
                }
            }
        }
        let mut rcx = Cx::plain(&renamed);
        let (ig, ta, wh) = (rcx.generics_decl(false), rcx.generics_args(), rcx.where_clause());
        match mode {
            Mode::Fastmoor => {
                let imp = format!(
                    "#[pinned_drop]\nimpl{ig} PinnedDrop for {name}{ta}{wh} {{\n    fn drop({recv}: Pin<&mut Self>) {{\n{text}    }}\n}}\n"
                );
                out.push_str(&outer(item.outer, imp));
            }
            Mode::Plain => {
                out.push_str(&format!(
                    "impl{ig} {name}{ta}{wh} {{\n    fn drop_body({recv}: Pin<&mut Self>) {{\n{text}    }}\n}}\n"
                ));
                out.push_str(&format!(
                    "impl{ig} ::std::ops::Drop for {name}{ta}{wh} {{\n    fn drop(&mut self) {{\n        unsafe {{ ::std::pin::Pin::new_unchecked(self) }}.drop_body();\n    }}\n}}\n"
                ));
            }
        }
    }
    out.push_str(&unpin_checks(item, mode));
    if item.runtime {
        out.push_str(&crate::runtime::run_fn(item, mode));
    }
    if item.module {
        out = format!("mod m{} {{\n#[allow(unused_imports)]\nuse super::*;\n{}}}\n", item.id, out);
    }
    out
}

fn unpin_checks(item: &Item, mode: Mode) -> String {
    let mut out = String::new();
    for k in 0..item.insts.len() {
        let s = subst(item, Some(k));
        let args = arg_values(item, Some(k));
        out.push_str(&format!("fn __unpin_{}_{}() {{\n", item.id, k));
        let mut cx = Cx { item, frags: Frags(None), subst: Some(&s) };
        for f in item.all_fields() {
            if f.cfg_out || !f.pin.pinned() {
                continue;
            }
            let t = cx.ty(&f.ty);
            out.push_str(&assert_line(&t, ty_unpin(&f.ty, &args)));
        }
        if mode == Mode::Fastmoor {
            out.push_str(&assert_line(&s.self_ty, expect_unpin(item, k)));
        }
        out.push_str("}\n");
    }
    out
}

fn assert_line(ty: &str, unpin: bool) -> String {
    if unpin {
        format!("    __assert_unpin::<{}>();\n", ty)
    } else {
        format!("    let _ = <{} as __AmbiguousIfUnpin<_>>::some_item;\n", ty)
    }
}
