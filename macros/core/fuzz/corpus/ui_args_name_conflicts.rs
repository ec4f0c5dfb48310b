#[fastmoor(project = A, project_ref = A)]
struct ProjectAndRef {
    #[pin]
    a: u8,
}
#[fastmoor(project_ref = A, project = A)]
struct RefAndProject {
    #[pin]
    a: u8,
}
#[fastmoor(project = A, project_replace = A)]
struct ProjectAndReplace {
    #[pin]
    a: u8,
}
#[fastmoor(project_replace = A, project = A)]
struct ReplaceAndProject {
    #[pin]
    a: u8,
}
#[fastmoor(project_ref = B, project_replace = B)]
struct RefAndReplace {
    #[pin]
    a: u8,
}
#[fastmoor(project = A, project_ref = B, project_replace = B)]
struct ProjectRefAndReplace {
    #[pin]
    a: u8,
}
#[fastmoor(project = A, project_ref = A, project_replace = A)]
struct AllThree {
    #[pin]
    a: u8,
}
#[fastmoor(project_replace = A, project_ref = A, project = A)]
struct AllThreeReversed {
    #[pin]
    a: u8,
}
