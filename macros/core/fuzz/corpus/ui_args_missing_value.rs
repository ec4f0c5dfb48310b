#[fastmoor(project)]
struct Project {
    #[pin]
    a: u8,
}
#[fastmoor(PinnedDrop, project_ref)]
struct ProjectRef {
    #[pin]
    a: u8,
}
#[fastmoor(project =)]
struct ProjectEq {
    #[pin]
    a: u8,
}
#[fastmoor(project_ref =)]
struct ProjectRefEq {
    #[pin]
    a: u8,
}
#[fastmoor(project_replace =)]
struct ProjectReplaceEq {
    #[pin]
    a: u8,
}
#[fastmoor(project = A, project)]
struct ProjectAgainWithoutValue {
    #[pin]
    a: u8,
}
#[fastmoor(project = A, project =)]
struct ProjectAgainWithoutName {
    #[pin]
    a: u8,
}
