// `project_replace` without a name: the owned struct stays in the block.
#[fastmoor(project_replace)]
struct S<T, U> {
    #[pin]
    a: T,
    b: U,
}
