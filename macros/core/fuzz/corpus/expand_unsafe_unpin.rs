#[fastmoor(UnsafeUnpin)]
struct Foo<T>
where
    T: Clone,
{
    #[pin]
    a: T,
}
