//! Run-pass: `#[fastmoor]` items and `#[pinned_drop]` blocks written by a user's
//! `macro_rules!`, with every fragment kind in every position the grammar allows.
//! The compiler hands most fragments over in invisible groups (`$lt`, `$m`, `$t`,
//! `$p`, `$v`, `$e`, `$l`, `$b`, `$pat`, `$it`); the parser reads each of them
//! where the plain tokens would stand, and the generated code means what the
//! written-out item means: projections reach the right fields, drop code runs once.
#![deny(warnings)]
#![allow(dead_code)]

use std::cell::Cell;
use std::fmt::Debug;
use std::marker::PhantomPinned;
use std::pin::{pin, Pin};

use fastmoor::{fastmoor, pinned_drop};

/// Expands to its tokens: a macro call as an impl item and a trait item.
macro_rules! same {
    ($($x:tt)*) => { $($x)* };
}

/// A macro named like the contextual keyword `default`, called as an impl item.
macro_rules! default {
    ($($x:tt)*) => { $($x)* };
}

// ---------------------------------------------------------------------------
// A struct: lifetime, meta, type, path, ident, vis, expr, literal and item
// fragments in the generics, the where clause, the attributes and the fields.

macro_rules! zoo_struct {
    (
        $(#[$m:meta])*
        $v:vis $name:ident<$lt:lifetime, $T:ident: $bound:path>
        pin = $pin:meta, doc = $doc:meta, ty = $t:ty, path = $p:path, len = $e:expr, lit = $l:literal,
        higher = $hr:lifetime, item = $it:item
    ) => {
        #[fastmoor(project = ZooProj, project_ref = ZooProjRef)]
        $(#[$m])*
        $v struct $name<$lt, $T: $bound + $lt, const N: usize = $l>
        where
            $T: $lt,
            for<$hr> &$hr $t: $p,
            $t: $bound,
        {
            #[$doc]
            #[$pin]
            $v pinned: &$lt $t,
            #[$pin]
            pub(crate) generic: $T,
            $v array: [$t; $e],
            #[$doc]
            callback: for<$hr> fn(&$hr $t) -> &$hr $t,
            holder: Option<&$lt dyn $p>,
            wrapped: Option<$t>,
            borrowed: std::borrow::Cow<$lt, str>,
            marker: PhantomPinned,
        }

        $it
    };
}

zoo_struct! {
    #[derive(Debug)]
    #[doc = "forwarded attributes"]
    pub Zoo<'a, T: Clone>
    pin = pin, doc = doc = "a field", ty = u8, path = Debug, len = 1 + 1, lit = 3, higher = 'x,
    item = fn identity(x: &u8) -> &u8 { x }
}

#[test]
fn struct_fields_from_fragments_project() {
    let value = 7u8;
    let mut zoo = pin!(Zoo::<'_, String> {
        pinned: &value,
        generic: String::from("g"),
        array: [1, 2],
        callback: identity,
        holder: None,
        wrapped: Some(4),
        borrowed: "b".into(),
        marker: PhantomPinned,
    });
    {
        let ZooProj { pinned, generic, array, callback, holder, wrapped, borrowed, marker: _ } =
            zoo.as_mut().project();
        // `#[$m]` with `$m = pin` is `#[pin]`: those fields are pinned.
        let pinned: Pin<&mut &u8> = pinned;
        let generic: Pin<&mut String> = generic;
        let array: &mut [u8; 2] = array;
        array[1] = 9;
        assert_eq!(**pinned, 7);
        assert_eq!(*generic, "g");
        assert_eq!(*callback(&5), 5);
        assert!(holder.is_none());
        assert_eq!(*wrapped, Some(4));
        assert_eq!(borrowed, "b");
    }
    let r = zoo.as_ref().project_ref();
    assert_eq!(r.array, &[1, 9]);
}

// ---------------------------------------------------------------------------
// An enum: the same fragments in variants and their fields.

macro_rules! zoo_enum {
    (
        $(#[$outer:meta])* $v:vis $name:ident<$lt:lifetime>
        attr = $m:meta, pin = $pin:meta, ty = $t:ty, path = $p:path, variant = $var:ident, len = $l:literal
    ) => {
        #[fastmoor(project = ZooEnumProj)]
        $(#[$outer])*
        $v enum $name<$lt, T: $p> {
            #[$m]
            $var {
                #[$pin]
                pinned: T,
                by_ref: &$lt $t,
            },
            Tuple(#[$pin] $t, &$lt [$t; $l]),
            #[$m]
            Unit,
        }
    };
}

zoo_enum! {
    #[derive(Debug)] Beast<'b>
    attr = doc = "a variant", pin = pin, ty = u16, path = std::fmt::Debug, variant = Named, len = 2
}

#[test]
fn enum_variants_from_fragments_project() {
    let n = 11u16;
    let mut named = pin!(Beast::Named { pinned: 5u32, by_ref: &n });
    match named.as_mut().project() {
        ZooEnumProj::Named { pinned, by_ref } => {
            let pinned: Pin<&mut u32> = pinned;
            assert_eq!((*pinned, **by_ref), (5, 11));
        }
        _ => unreachable!(),
    }
    let pair = [1u16, 2];
    let mut tuple = pin!(Beast::<u32>::Tuple(3, &pair));
    match tuple.as_mut().project() {
        ZooEnumProj::Tuple(first, second) => {
            let first: Pin<&mut u16> = first;
            assert_eq!((*first, second[1]), (3, 2));
        }
        _ => unreachable!(),
    }
    assert!(matches!(Pin::new(&mut Beast::<u32>::Unit).project(), ZooEnumProj::Unit));
}

// ---------------------------------------------------------------------------
// A `#[pinned_drop]` block: fragments in its generics, where clause and
// attributes, and in the drop body (types, patterns, expressions, blocks,
// labels, items, and items inside impl and trait bodies there).

macro_rules! zoo_drop {
    (
        $name:ident<$lt:lifetime> meta = $m:meta, ty = $t:ty, path = $p:path, pat = $pat:pat,
        expr = $e:expr, lit = $l:literal, block = $b:block, label = $label:lifetime, item = $it:item,
        vis = $v:vis,
        method = $method:item, tokens = $($x:tt)*
    ) => {
        #[fastmoor(PinnedDrop)]
        pub struct $name<$lt, T: $p>
        where
            T: $lt,
        {
            #[$m]
            #[pin]
            log: &$lt Cell<u32>,
            value: T,
        }

        #[pinned_drop]
        #[$m]
        impl<$lt, T: $p> PinnedDrop for $name<$lt, T>
        where
            T: $lt,
            for<'x> &'x $t: Debug,
        {
            #[$m]
            fn drop(self: Pin<&mut Self>) {
                let cell: &$lt Cell<u32> = self.log;
                let $pat = ($e, $l);
                let mut total: $t = 0;
                total += $b;
                $label: loop {
                    break $label;
                }
                $it
                struct Local;
                impl Local {
                    $method
                    $v fn other(&self) -> u32 { 1 }
                    same! { fn macro_item(&self) -> u32 { 10 } }
                    default!(fn keyword_named(&self) -> u32 { 0 });
                }
                trait LocalTrait {
                    $method
                    same!(fn declared(&self););
                }
                impl LocalTrait for Local {
                    fn declared(&self) {}
                }
                Local.declared();
                total += helper() + Local.method() + Local.other() + Local.macro_item() + Local.keyword_named();
                fn bounded<X: $p>(x: X) -> X { x }
                total = bounded(total);
                cell.set(cell.get() + total $($x)*);
            }
        }
    };
}

zoo_drop! {
    Logged<'c> meta = allow(unused_variables), ty = u32, path = Debug, pat = (first, second),
    expr = 100, lit = 20, block = { let three = 3; three }, label = 'outer, item = fn helper() -> u32 { 1000 }, vis = pub(crate),
    method = fn method(&self) -> u32 { 10000 }, tokens = + first + second
}

#[test]
fn pinned_drop_body_from_fragments_runs_once() {
    let log = Cell::new(0);
    drop(Logged { log: &log, value: 1u8 });
    // 100 + 20 + 3 + 1000 + 10000 + 1 + 10
    assert_eq!(log.get(), 11134);
}

// ---------------------------------------------------------------------------
// Positions whose expansion depends on the `#[pinned_drop]` rewriting and on
// the hygiene of generated code: `impl PinnedDrop for $t` with `$t:ty` and
// `$p:path`, `self: Pin<&mut $s>` with `$s = Self`, a `$b:block` as the drop
// body, and `project_replace` among arguments forwarded through `$($x:tt)*`.
mod forwarded_drop {
    use std::pin::Pin;
    use std::sync::atomic::{AtomicU32, Ordering};

    use fastmoor::{fastmoor, pinned_drop};

    static DROPS: AtomicU32 = AtomicU32::new(0);

    macro_rules! forwarded_drop {
        ($name:ident, $t:ty, $s:ty, $b:block) => {
            #[fastmoor(PinnedDrop)]
            pub struct $name {
                #[pin]
                pub a: u8,
            }

            #[pinned_drop]
            impl PinnedDrop for $t {
                fn drop(self: Pin<&mut $s>) $b
            }
        };
        (path $name:ident, $p:path, $s:ty, $b:block) => {
            #[fastmoor(PinnedDrop)]
            pub struct $name {
                #[pin]
                pub a: u8,
            }

            #[pinned_drop]
            impl PinnedDrop for $p {
                fn drop(self: Pin<&mut $s>) $b
            }
        };
    }

    forwarded_drop!(ByType, ByType, Self, { DROPS.fetch_add(1, Ordering::SeqCst); });
    forwarded_drop!(path ByPath, self::ByPath, Self, { DROPS.fetch_add(10, Ordering::SeqCst); });

    #[test]
    fn drop_blocks_from_type_path_and_block_fragments_run_once() {
        drop(ByType { a: 0 });
        drop(ByPath { a: 0 });
        assert_eq!(DROPS.load(Ordering::SeqCst), 11);
    }
}

// `project_replace` forwarded through `$($x:tt)*`: the generated method's
// signature and body come from different hygiene contexts.
mod forwarded_args {
    use fastmoor::fastmoor;

    macro_rules! forwarded_args {
        ($name:ident, $($x:tt)*) => {
            #[fastmoor($($x)*)]
            pub struct $name {
                #[pin]
                pub a: u8,
                pub b: u16,
            }
        };
    }

    forwarded_args!(Replaced, project_replace);

    #[test]
    fn project_replace_forwarded_through_tokens() {
        let mut value = Box::pin(Replaced { a: 1, b: 2 });
        let old = value.as_mut().project_replace(Replaced { a: 3, b: 4 });
        let _: (std::marker::PhantomData<u8>, u16) = (old.a, old.b);
        assert_eq!((value.a, value.b), (3, 4));
        assert_eq!(old.b, 2);
    }
}
