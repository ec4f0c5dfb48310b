#[fastmoor(project_replace)]
struct S<T>(#[pin] T, T) where T: Clone;
