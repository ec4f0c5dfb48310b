#[fastmoor]
struct S<T, U> {
    #[pin]
    a: T,
    b: U,
}
