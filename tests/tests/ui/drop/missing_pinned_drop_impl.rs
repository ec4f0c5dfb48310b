// `PinnedDrop` without a `PinnedDrop` implementation: the error points at the
// `PinnedDrop` argument.
use fastmoor::fastmoor;

#[fastmoor(PinnedDrop)]
struct S {
    #[pin]
    pinned: u8,
}

#[fastmoor(project = GProj, PinnedDrop)]
enum G<T> {
    A(#[pin] T),
}

fn main() {}
