// A tuple struct with a where clause: the clause follows the field group.
#[fastmoor(project_replace)]
struct S<T>(#[pin] T, T) where T: Clone;
