// A public struct with named mutable and owned projections: those stand
// before the block, under the global lint list; the shared one stays inside.
#[fastmoor(project = Proj, project_replace = Own)]
pub struct S<T, U> {
    #[pin]
    pub a: T,
    pub(crate) b: U,
}
