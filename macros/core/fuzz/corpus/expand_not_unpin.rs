#[fastmoor(!Unpin)]
struct Foo<T> {
    #[pin]
    a: T,
}
