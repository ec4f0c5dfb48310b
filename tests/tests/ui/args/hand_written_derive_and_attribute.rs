// An item that has both the hand-written derive and `#[fastmoor]`: the
// derive reports the `#[fastmoor]` it sees among the attributes, and the
// attribute reports the `pin` attribute it sees on the item.
use fastmoor::fastmoor;

#[derive(::fastmoor::__private::__FastmoorInternalDerive)]
#[pin(__private())]
#[fastmoor]
struct Both {
    #[pin]
    a: u8,
}

fn main() {}
