// The trait is implemented without `unsafe`.
// Rejected blocks vanish, so their `Pin` is never resolved and needs no import.
use fastmoor::{fastmoor, pinned_drop};

#[fastmoor(PinnedDrop)]
struct A {
    #[pin]
    f: u8,
}

#[pinned_drop]
unsafe impl PinnedDrop for A {
    fn drop(self: Pin<&mut Self>) {}
}

fn main() {}
