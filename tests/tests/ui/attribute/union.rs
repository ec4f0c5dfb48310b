// A union is rejected with one message that spans everything after the outer
// attributes: from `union` (or the visibility) to the closing brace. The
// checks for `#[pin]` and a second `#[fastmoor]` come after the kind check.
use fastmoor::fastmoor;

#[fastmoor]
union Plain {
    a: u8,
    b: u16,
}

#[fastmoor]
pub union Public {
    a: u8,
}

#[fastmoor(project = Proj)]
#[repr(C)]
pub(crate) union WithAttributes {
    a: u8,
}

#[fastmoor]
#[pin]
#[fastmoor]
union WithPinAndDuplicate {
    a: u8,
}

fn main() {}
