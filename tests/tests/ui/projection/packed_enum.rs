// `repr(packed)` on an enum, in any form, gets the enum message, before any
// check of the variants.
use fastmoor::fastmoor;

#[fastmoor(project = AProj)]
#[repr(packed)]
enum A {
    V(#[pin] u8),
}

#[fastmoor]
#[repr(packed = "1")]
enum B {
    V,
}

fn main() {}
