// `#[pin]` on the item itself, in any form, is rejected at the first such
// attribute, before a second `#[fastmoor]` is looked at.
use fastmoor::fastmoor;

#[fastmoor]
#[pin]
struct Bare {
    #[pin]
    a: u8,
}

#[fastmoor]
/// Documented.
#[pin(x)]
#[pin]
enum WithList {
    A(#[pin] u8),
}

#[fastmoor]
#[pin = "value"]
pub struct NameValue {
    a: u8,
}

#[fastmoor]
#[fastmoor]
#[pin]
struct AlsoDuplicate {
    a: u8,
}

fn main() {}
