#[fastmoor(project_replace)]
struct S<T, U> {
    #[pin]
    a: T,
    b: U,
}
