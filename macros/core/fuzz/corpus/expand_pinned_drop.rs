#[fastmoor(PinnedDrop)]
struct Foo<'a, T: Clone>
where
    T: Default,
{
    #[pin]
    a: &'a T,
    b: u8,
}
