// Every way a file names fastmoor's attributes, and `cfg`/`cfg_attr` on
// items, fields, variants and enclosing modules. Plain `//` comments only:
// the compiler prints doc comments as attributes.
#![allow(dead_code, unused_imports, unexpected_cfgs, clippy::all)]

use core::marker::PhantomPinned;
use core::pin::Pin;

use fastmoor::fastmoor as proj;
use fastmoor::pinned_drop as on_drop;

// The path forms.
#[fastmoor::fastmoor]
struct ByPath<T> {
    #[pin]
    a: T,
}

#[::fastmoor::fastmoor(PinnedDrop)]
struct ByAbsolutePath<T> {
    #[pin]
    a: T,
}

#[::fastmoor::pinned_drop]
impl<T> PinnedDrop for ByAbsolutePath<T> {
    fn drop(self: Pin<&mut Self>) {}
}

#[fastmoor::fastmoor(PinnedDrop)]
struct DroppedByPath {
    a: u8,
}

#[fastmoor::pinned_drop]
impl PinnedDrop for DroppedByPath {
    fn drop(self: Pin<&mut Self>) {}
}

// Renamed by `use .. as ..`.
#[proj(project = RenamedProj)]
enum Renamed<T> {
    A(#[pin] T),
    B,
}

#[proj(PinnedDrop)]
struct RenamedDrop {
    a: u8,
}

#[on_drop]
impl PinnedDrop for RenamedDrop {
    fn drop(self: Pin<&mut Self>) {}
}

// Inline modules see their own imports only.
mod inline {
    use fastmoor::*;

    #[fastmoor]
    pub struct ByGlob<T> {
        #[pin]
        a: T,
    }

    mod deeper {
        use ::fastmoor::{fastmoor as deep, pinned_drop};
        use core::pin::Pin;

        #[deep(PinnedDrop)]
        struct Deep {
            a: u8,
        }

        #[pinned_drop]
        impl PinnedDrop for Deep {
            fn drop(self: Pin<&mut Self>) {}
        }
    }
}

// Function bodies, nested functions, closures, consts, impl and trait bodies
// see the imports around them.
fn body() {
    #[proj]
    struct InFn<T> {
        #[pin]
        a: T,
    }

    fn nested() {
        use fastmoor::fastmoor as inner;

        #[inner]
        struct InNestedFn<T> {
            #[pin]
            a: T,
        }
    }

    let _ = || {
        #[fastmoor::fastmoor]
        struct InClosure<T> {
            #[pin]
            a: T,
        }
    };
}

const IN_CONST: () = {
    #[proj]
    struct InConst<T> {
        #[pin]
        a: T,
    }
};

struct Holder;

impl Holder {
    fn method() {
        #[proj]
        struct InMethod<T> {
            #[pin]
            a: T,
        }
    }
}

trait Provided {
    fn provided() {
        #[proj]
        struct InTraitMethod<T> {
            #[pin]
            a: T,
        }
    }
}

// `cfg(test)`, decided by `--cfg test`.
#[cfg(test)]
mod tests {
    use super::*;

    #[fastmoor::fastmoor]
    struct InTests<T> {
        #[pin]
        a: T,
    }
}

// Gone before any attribute runs.
#[cfg(any())]
mod removed {
    #[fastmoor::fastmoor]
    struct Removed<T> {
        #[pin]
        a: T,
    }
}

// An inner `cfg` decides the module as an outer one does.
mod inner_removed {
    #![cfg(any())]

    #[fastmoor::fastmoor]
    struct InnerRemoved<T> {
        #[pin]
        a: T,
    }
}

mod inner_kept {
    #![cfg(feature = "a")]

    #[fastmoor::fastmoor]
    struct InnerKept<T> {
        #[pin]
        a: T,
    }
}

#[cfg(feature = "b")]
#[fastmoor::fastmoor]
struct OnlyWithB<T> {
    #[pin]
    a: T,
}

#[cfg_attr(all(), fastmoor::fastmoor(project = ThroughCfgAttrProj))]
struct ThroughCfgAttr<T> {
    #[pin]
    a: T,
}

// Fields: removed, pinned and not, several attributes, nested predicates,
// features and cfgs given on the command line.
#[fastmoor::fastmoor]
struct Fields<T, U> {
    #[cfg(any())]
    gone: T,
    #[cfg(all())]
    kept: U,
    #[cfg_attr(all(), pin)]
    pinned: T,
    #[cfg_attr(any(), pin)]
    unpinned: U,
    #[cfg_attr(not(any()), allow(unused), pin)]
    several: PhantomPinned,
    #[cfg_attr(all(not(any()), any(all(), not(all()))), cfg_attr(all(), pin))]
    nested: PhantomPinned,
    #[cfg(feature = "a")]
    with_a: u8,
    #[cfg(feature = "b")]
    with_b: u8,
    #[cfg_attr(feature = "a", pin)]
    pinned_with_a: PhantomPinned,
    #[cfg_attr(feature = "b", pin)]
    pinned_with_b: u16,
    #[cfg(not(my_flag))]
    without_flag: u32,
    #[cfg_attr(my_key = "v", pin)]
    pinned_by_key: PhantomPinned,
    #[cfg_attr(my_key = "w", pin)]
    other_value: u64,
}

#[fastmoor::fastmoor]
struct TupleFields<T>(#[cfg(any())] T, #[cfg_attr(all(), pin)] T, u8);

#[fastmoor::fastmoor(project = VariantsProj, project_ref = VariantsProjRef)]
enum Variants<T> {
    #[cfg(any())]
    Gone(T),
    Kept {
        #[cfg_attr(all(), pin)]
        pinned: T,
        #[cfg(any())]
        gone: T,
    },
    #[cfg(feature = "a")]
    WithA(#[cfg_attr(feature = "a", pin)] T),
    #[cfg(feature = "b")]
    WithB(T),
}
