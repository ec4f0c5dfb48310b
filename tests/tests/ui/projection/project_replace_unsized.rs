// `project_replace` moves the fields by value: an unsized field is reported at
// the `project_replace` argument.
use fastmoor::fastmoor;

#[fastmoor(project_replace)]
struct Tail<T: ?Sized> {
    #[pin]
    head: u8,
    tail: T,
}

#[fastmoor(project_replace = TailOwn)]
struct NamedTail<T: ?Sized> {
    #[pin]
    head: u8,
    tail: T,
}

// A boxed unsized field moves fine: no error here.
#[fastmoor(project = BoxedTailProj, project_replace = BoxedTailOwn)]
enum BoxedTail<T: ?Sized> {
    A(#[pin] u8, Box<T>),
}

fn main() {}
