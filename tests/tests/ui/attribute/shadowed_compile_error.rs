// A macro of the user's named `compile_error` in scope does not swallow the
// macros' errors: each is still reported, with its message, at its range.
#![allow(unused_macros)]
use fastmoor::{fastmoor, pinned_drop};

macro_rules! compile_error {
    ($($t:tt)*) => {};
}

#[fastmoor]
#[repr(packed)]
struct Packed {
    #[pin]
    a: u8,
}

#[fastmoor]
union U {
    a: u8,
}

#[fastmoor(Unknown)]
struct BadArgument {
    #[pin]
    a: u8,
}

#[fastmoor(PinnedDrop)]
struct Dropped {
    #[pin]
    a: u8,
}

#[pinned_drop]
impl PinnedDrop for Dropped {
    fn drop(self: Pin<&mut Self>) {
        let _ = ;
    }
}

fn main() {}
