//! Run-pass: `#[pinned_drop]` blocks written by a `macro_rules!` macro, with
//! the self type passed as `$t:ty` or `$p:path`, the receiver's type through
//! `$t:ty` (also `Self` itself), and the body as `$b:block`. rustc hands these
//! fragments over in invisible groups; each block must still be accepted and
//! its `drop` run once per value.
#![deny(warnings)]

use std::cell::Cell;
use std::pin::Pin;

use fastmoor::{fastmoor, pinned_drop};

thread_local! {
    static DROPS: Cell<u32> = const { Cell::new(0) };
}

fn add(n: u32) {
    DROPS.with(|d| d.set(d.get() + n));
}

fn drops() -> u32 {
    DROPS.with(Cell::get)
}

/// `impl PinnedDrop for $t`, and `self: Pin<&mut $s>` with `$s` = `Self`.
macro_rules! drop_by_type {
    ($t:ty, $s:ty) => {
        #[pinned_drop]
        impl PinnedDrop for $t {
            fn drop(self: Pin<&mut $s>) {
                add(u32::from(self.weight));
            }
        }
    };
}

/// `impl PinnedDrop for $p` with a path, and the whole receiver type as `$r:ty`.
macro_rules! drop_by_path {
    ($p:path, $r:ty) => {
        #[pinned_drop]
        impl<T> PinnedDrop for $p {
            fn drop(self: $r) {
                add(u32::from(self.weight) * 10);
            }
        }
    };
}

/// The body as `$b:block`; `$this` carries the caller's `self`, so that the
/// receiver and the body's `self` share their hygiene.
macro_rules! drop_with_body {
    ($t:ty, $this:ident, $b:block) => {
        #[pinned_drop]
        impl PinnedDrop for $t {
            fn drop($this: Pin<&mut Self>) $b
        }
    };
}

#[fastmoor(PinnedDrop)]
struct ByType {
    #[pin]
    weight: u8,
}

drop_by_type!(ByType, Self);

pub mod shapes {
    use fastmoor::fastmoor;

    #[fastmoor(PinnedDrop)]
    pub struct ByPath<T> {
        #[pin]
        pub value: T,
        pub weight: u8,
    }
}

drop_by_path!(shapes::ByPath<T>, Pin<&mut Self>);

#[fastmoor(PinnedDrop)]
struct WithBody {
    #[pin]
    weight: u8,
}

drop_with_body!(WithBody, self, {
    let weight = u32::from(self.weight);
    add(weight * 100);
});

#[test]
fn blocks_from_fragments() {
    drop(ByType { weight: 1 });
    assert_eq!(drops(), 1);
    drop(shapes::ByPath { value: "v", weight: 2 });
    assert_eq!(drops(), 21);
    drop(WithBody { weight: 3 });
    assert_eq!(drops(), 321);
}
