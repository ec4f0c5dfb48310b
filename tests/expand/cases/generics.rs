// Lifetimes, bounds and a where clause in every generated piece; pinned
// fields that use some of the parameters.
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
