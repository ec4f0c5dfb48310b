#[fastmoor(project = Project)]
struct Project {
    #[pin]
    a: u8,
}
#[fastmoor(project_ref = ProjectRef)]
struct ProjectRef {
    #[pin]
    a: u8,
}
#[fastmoor(project_replace = ProjectReplace)]
struct ProjectReplace {
    #[pin]
    a: u8,
}
#[fastmoor(project = P, project_ref = SecondName)]
struct SecondName {
    #[pin]
    a: u8,
}
#[fastmoor(project_replace = First, project_ref = R, project = First)]
struct First {
    #[pin]
    a: u8,
}
#[fastmoor(project_ref = Ref, project = Ref)]
struct Ref {
    #[pin]
    a: u8,
}
#[fastmoor(project = Enum)]
enum Enum {
    A(#[pin] u8),
}
#[fastmoor(project = Generic)]
struct Generic<T> {
    #[pin]
    a: T,
}
#[fastmoor(project = ZeroFields)]
struct ZeroFields;
#[fastmoor(project_ref = NoVariants)]
enum NoVariants {}
