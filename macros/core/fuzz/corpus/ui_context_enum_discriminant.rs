#[fastmoor]
#[repr(u8)]
enum First {
    A = 1,
    B(u8),
}
#[fastmoor]
#[repr(u8)]
enum Second {
    A(#[pin] u8),
    B = 1 + 2,
    C = 4,
}
#[fastmoor]
enum BeforePin {
    #[pin]
    A = 1,
}
#[fastmoor]
enum BeforeLaterPin {
    #[pin]
    A,
    B = 2,
}
#[fastmoor]
enum UnitOnly {
    A,
    B = 2,
}
