// A second `#[fastmoor]` on the item is reported at the first one the
// expanding attribute finds among the remaining attributes.
use fastmoor::fastmoor;

#[fastmoor]
#[fastmoor]
struct Twice {
    #[pin]
    a: u8,
}

#[fastmoor(project = Proj)]
/// Documented.
#[fastmoor(UnsafeUnpin)]
#[fastmoor(PinnedDrop)]
pub enum WithArguments {
    A(#[pin] u8),
}

fn main() {}
