// A block without items is reported over the whole block, attributes included.
use fastmoor::{fastmoor, pinned_drop};

#[fastmoor(PinnedDrop)]
struct A<T> {
    #[pin]
    f: T,
}

#[pinned_drop]
#[allow(unused)]
impl<T> PinnedDrop for A<T> {}

fn main() {}
