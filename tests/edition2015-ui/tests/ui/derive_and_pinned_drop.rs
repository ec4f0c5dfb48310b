// Errors of the derive (a packed layout, a duplicate `#[pin]`) and of
// `#[pinned_drop]` (an empty block, an extra argument).
extern crate fastmoor;

use fastmoor::{fastmoor, pinned_drop};

#[fastmoor]
#[repr(packed)]
struct Packed {
    #[pin]
    a: u8,
}

#[fastmoor]
struct DuplicatePin {
    #[pin]
    #[pin]
    a: u8,
}

#[fastmoor(PinnedDrop)]
struct Empty {
    #[pin]
    a: u8,
}

#[pinned_drop]
impl PinnedDrop for Empty {}

#[fastmoor(PinnedDrop)]
struct WithArgument {
    #[pin]
    a: u8,
}

#[pinned_drop(now)]
impl PinnedDrop for WithArgument {
    fn drop(self: ::std::pin::Pin<&mut Self>) {}
}

fn main() {}
