// Without `PinnedDrop`, a user-written `Drop` implementation does not compile,
// for structs and enums, generic or not.
use fastmoor::fastmoor;

#[fastmoor]
struct S {
    #[pin]
    pinned: u8,
}

impl Drop for S {
    fn drop(&mut self) {}
}

#[fastmoor]
struct Generic<'a, T: Clone>
where
    T: Default,
{
    #[pin]
    pinned: &'a T,
}

impl<T: Clone + Default> Drop for Generic<'_, T> {
    fn drop(&mut self) {}
}

#[fastmoor(project = EProj)]
enum E {
    A(#[pin] u8),
}

impl Drop for E {
    fn drop(&mut self) {}
}

fn main() {}
