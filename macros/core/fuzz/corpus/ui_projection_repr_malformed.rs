#[fastmoor]
#[repr(C, 1)]
#[repr(packed)]
struct S {
    #[pin]
    a: u8,
}
