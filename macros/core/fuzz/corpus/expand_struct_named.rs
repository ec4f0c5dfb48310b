#[fastmoor(project = Proj, project_replace = Own)]
pub struct S<T, U> {
    #[pin]
    pub a: T,
    pub(crate) b: U,
}
