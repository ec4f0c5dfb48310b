#[fastmoor]
struct Duplicate {
    #[pin]
    #[pin]
    a: u8,
    #[pin]
    #[pin]
    b: u8,
}
#[fastmoor]
struct DuplicateTuple(#[pin] u8, #[doc = "x"] #[pin] #[pin] u8);
#[fastmoor]
struct ListArgument {
    #[pin(x)]
    a: u8,
}
#[fastmoor]
struct EmptyList(#[pin()] u8);
#[fastmoor]
struct NameValue {
    #[pin = "x"]
    a: u8,
}
#[fastmoor(project = EProj)]
enum E {
    A(u8),
    B {
        #[pin]
        #[pin]
        x: u8,
    },
    C(#[pin(y)] u8),
}
