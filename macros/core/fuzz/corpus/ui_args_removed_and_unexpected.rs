#[fastmoor(Replace)]
struct Replace {
    #[pin]
    a: u8,
}
#[fastmoor(PinnedDrop, Replace, Foo)]
struct ReplaceAfterArgument {
    #[pin]
    a: u8,
}
#[fastmoor(Foo)]
struct Foo {
    #[pin]
    a: u8,
}
#[fastmoor(pinned_drop)]
struct WrongCase {
    #[pin]
    a: u8,
}
#[fastmoor(UnsafeUnpin, unsafe_unpin)]
struct SnakeCase {
    #[pin]
    a: u8,
}
#[fastmoor(projection = P)]
struct LongerName {
    #[pin]
    a: u8,
}
#[fastmoor(r#project = P)]
struct RawName {
    #[pin]
    a: u8,
}
