// `!Unpin`: never `Unpin`, whatever the fields are.
use fastmoor::fastmoor;

fn assert_unpin<T: Unpin>() {}

#[fastmoor(!Unpin)]
struct Never<T> {
    #[pin]
    pinned: T,
    unpinned: u8,
}

#[fastmoor(!Unpin, project = NeverEnumProj)]
enum NeverEnum {
    A(#[pin] u8),
}

fn main() {
    assert_unpin::<Never<u8>>();
    assert_unpin::<NeverEnum>();
}
