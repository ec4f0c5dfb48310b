// Only `impl PinnedDrop for Type`: an inherent impl is reported on its type,
// another trait path on that path.
// Rejected blocks vanish, so their `Pin` is never resolved and needs no import.
use fastmoor::{fastmoor, pinned_drop};

#[fastmoor(PinnedDrop)]
struct A {
    #[pin]
    f: u8,
}

#[pinned_drop]
impl A {
    fn drop(self: Pin<&mut Self>) {}
}

#[fastmoor(PinnedDrop)]
struct B {
    #[pin]
    f: u8,
}

#[pinned_drop]
impl Drop for B {
    fn drop(&mut self) {}
}

#[fastmoor(PinnedDrop)]
struct C {
    #[pin]
    f: u8,
}

#[pinned_drop]
impl fastmoor::__private::PinnedDrop for C {
    fn drop(self: Pin<&mut Self>) {}
}

#[fastmoor(PinnedDrop)]
struct D {
    #[pin]
    f: u8,
}

#[pinned_drop]
impl PinnedDrop<u8> for D {
    fn drop(self: Pin<&mut Self>) {}
}

fn main() {}
