// A second attribute written with a qualified path is not recognised as a
// duplicate; its expansion then finds the hidden attribute that the first
// one added and reports it as `#[pin]` on the item, at the first attribute.
use fastmoor::fastmoor;

#[fastmoor]
#[fastmoor::fastmoor]
struct Qualified {
    #[pin]
    a: u8,
}

fn main() {}
