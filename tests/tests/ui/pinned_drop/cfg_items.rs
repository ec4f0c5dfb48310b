// Items under `#[cfg]` whose configuration is active: an item that is not a
// member is reported at the item, and two active `drop`s are the compiler's
// duplicate definitions.
use fastmoor::{fastmoor, pinned_drop};
use std::pin::Pin;

#[fastmoor(PinnedDrop)]
struct Const {
    #[pin]
    f: u8,
}

#[pinned_drop]
impl PinnedDrop for Const {
    fn drop(self: Pin<&mut Self>) {
        let _ = self.f;
    }
    #[cfg(all())]
    const C: u8 = 0;
    #[cfg(any())]
    const D: u8 = 0;
}

#[fastmoor(PinnedDrop)]
struct Twice {
    #[pin]
    f: u8,
}

#[pinned_drop]
impl PinnedDrop for Twice {
    #[cfg(all())]
    fn drop(self: Pin<&mut Self>) {
        let _ = self.f;
    }
    #[cfg(not(any()))]
    fn drop(self: Pin<&mut Self>) {
        let _ = self.f;
    }
}

fn main() {}
