#[fastmoor(project_replace)]
struct Foo<'a, 'b, T: Clone, U>
where
    T: Default,
{
    #[pin]
    t: T,
    #[pin]
    u: &'a U,
    b: &'b str,
}
