// A second `#[pinned_drop]` on the block is reported on the second one.
// Rejected blocks vanish, so their `Pin` is never resolved and needs no import.
use fastmoor::{fastmoor, pinned_drop};

#[fastmoor(PinnedDrop)]
struct A {
    #[pin]
    f: u8,
}

#[pinned_drop]
#[pinned_drop]
impl PinnedDrop for A {
    fn drop(self: Pin<&mut Self>) {}
}

fn main() {}
