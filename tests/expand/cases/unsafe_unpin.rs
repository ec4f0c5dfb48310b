// `UnsafeUnpin`: Unpin through the user's implementation only.
#[fastmoor(UnsafeUnpin)]
struct Foo<T>
where
    T: Clone,
{
    #[pin]
    a: T,
}
