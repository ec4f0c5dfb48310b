// A `#[pinned_drop]` implementation needs the `PinnedDrop` argument.
use std::pin::Pin;

use fastmoor::{fastmoor, pinned_drop};

#[fastmoor]
struct S {
    #[pin]
    pinned: u8,
}

#[pinned_drop]
impl PinnedDrop for S {
    fn drop(self: Pin<&mut Self>) {}
}

fn main() {}
