// Only path types: a reference or a tuple is rejected, and since no stand-by
// implementation can be written for such a type, `A` (whose `Drop` needs one)
// also reports the missing `PinnedDrop` at its argument.
// Rejected blocks vanish, so their `Pin` is never resolved and needs no import.
use fastmoor::{fastmoor, pinned_drop};

#[fastmoor(PinnedDrop)]
struct A {
    #[pin]
    f: u8,
}

#[pinned_drop]
impl PinnedDrop for &A {
    fn drop(self: Pin<&mut Self>) {}
}

#[pinned_drop]
impl PinnedDrop for (u8, u16) {
    fn drop(self: Pin<&mut Self>) {}
}

fn main() {}
