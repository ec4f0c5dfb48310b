#[fastmoor]
#[repr(packed)]
struct Packed {
    #[pin]
    a: u8,
}
#[fastmoor]
#[repr(C, packed)]
struct CPacked {
    #[pin]
    a: u8,
}
#[fastmoor]
#[repr(packed(2))]
struct PackedTwo {
    #[pin]
    a: u8,
}
#[fastmoor]
#[repr(C)]
#[repr(packed)]
struct SecondAttribute(#[pin] u8);
#[fastmoor]
#[repr(packed)]
struct PackedWithoutFields {}
