//! The run-time checks of one item: values built from drop counters (`D`),
//! dropped plainly and pinned, and taken apart by `project_replace`; the log
//! of drops and body marks is compared with the model's order.

use crate::body;
use crate::model::*;
use crate::render::{has_methods, present, subst, Mode};

/// A value of a constructible type and the ids its drop logs, in order.
fn value(t: &Ty, next: &mut u32) -> (String, Vec<u32>) {
    match t {
        Ty::D | Ty::Param(_) => {
            *next += 1;
            (format!("D({})", *next - 1), vec![*next - 1])
        }
        Ty::Prim(_) => ("0".into(), vec![]),
        Ty::Ref { .. } => ("&0".into(), vec![]),
        Ty::Tuple(items) => {
            let (vals, ids): (Vec<String>, Vec<Vec<u32>>) = items.iter().map(|t| value(t, next)).unzip();
            let text = if vals.len() == 1 { format!("({},)", vals[0]) } else { format!("({})", vals.join(", ")) };
            (text, ids.concat())
        }
        Ty::Array(inner, c) => {
            let n = match c.kind {
                CKind::Lit(n) => n,
                _ => 2,
            };
            let (vals, ids): (Vec<String>, Vec<Vec<u32>>) = (0..n).map(|_| value(inner, next)).unzip();
            (format!("[{}]", vals.join(", ")), ids.concat())
        }
        Ty::Opt(inner) => {
            let (v, ids) = value(inner, next);
            (format!("Some({})", v), ids)
        }
        Ty::Boxed(inner) => {
            let (v, ids) = value(inner, next);
            (format!("Box::new({})", v), ids)
        }
        Ty::Phantom(_) => ("::std::marker::PhantomData".into(), vec![]),
        Ty::PhantomPinned => ("::std::marker::PhantomPinned".into(), vec![]),
        Ty::Frag(inner) | Ty::Mac(inner) => value(inner, next),
        other => panic!("not constructible: {:?}", other),
    }
}

/// A value of the item (variant `v` for an enum): its expression, and per
/// present field whether it is pinned and the ids it drops.
fn item_value(item: &Item, v: usize, next: &mut u32) -> (String, Vec<(bool, Vec<u32>)>) {
    let (path, shape, fields) = if item.is_enum {
        let var = &item.variants[v];
        (format!("{}::{}", item.name.text, var.name.text), var.shape, &var.fields)
    } else {
        (item.name.text.clone(), item.shape, &item.fields)
    };
    let mut parts = Vec::new();
    let mut drops = Vec::new();
    for (name, f) in present(fields) {
        let (val, ids) = value(&f.ty, next);
        parts.push(if shape == Shape::Named { format!("{}: {}", name, val) } else { val });
        drops.push((f.pin.pinned(), ids));
    }
    let text = match shape {
        Shape::Named => format!("{} {{ {} }}", path, parts.join(", ")),
        Shape::Tuple => format!("{}({})", path, parts.join(", ")),
        Shape::Unit => path,
    };
    (text, drops)
}

fn list(ids: &[u32]) -> String {
    let parts: Vec<String> = ids.iter().map(|i| i.to_string()).collect();
    format!("&[{}]", parts.join(", "))
}

pub fn run_fn(item: &Item, mode: Mode) -> String {
    let s = subst(item, None);
    let ty = &s.self_ty;
    let mut marks = Vec::new();
    if let Some(b) = &item.body {
        body::marks(b, &mut marks);
    }
    let marks: Vec<u32> = marks.iter().map(|m| 100000 + m).collect();
    let mut out = format!("pub(crate) fn __run_{}() {{\n    __start({});\n", item.id, item.id);
    let mut next = 1;
    for how in ["plain", "pinned"] {
        let (val, drops) = item_value(item, item.run_variants.0, &mut next);
        let mut want = marks.clone();
        for (_, ids) in &drops {
            want.extend(ids);
        }
        let make = if how == "plain" { format!("let __v: {} = {};", ty, val) } else { format!("let __v: ::std::pin::Pin<Box<{}>> = Box::pin({});", ty, val) };
        out.push_str(&format!("    {{ {} drop(__v); }}\n    __expect(\"drop {}\", {});\n", make, how, list(&want)));
    }
    if mode == Mode::Fastmoor && has_methods(item).2 {
        let (old, old_drops) = item_value(item, item.run_variants.0, &mut next);
        let (new, new_drops) = item_value(item, item.run_variants.1, &mut next);
        let pinned: Vec<u32> = old_drops.iter().filter(|d| d.0).flat_map(|d| d.1.clone()).collect();
        let unpinned: Vec<u32> = old_drops.iter().filter(|d| !d.0).flat_map(|d| d.1.clone()).collect();
        let newer: Vec<u32> = new_drops.iter().flat_map(|d| d.1.clone()).collect();
        out.push_str(&format!(
            "    {{\n        let mut __p: ::std::pin::Pin<Box<{ty}>> = Box::pin({old});\n        let __o = __p.as_mut().project_replace({new});\n        __expect(\"project_replace: pinned fields dropped in place\", {});\n        drop(__o);\n        __expect(\"project_replace: returned fields\", {});\n        drop(__p);\n        __expect(\"project_replace: the new value\", {});\n    }}\n",
            list(&pinned),
            list(&unpinned),
            list(&newer)
        ));
    }
    out.push_str("}\n");
    out
}
