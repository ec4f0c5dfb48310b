#[fastmoor(project_replace)]
enum Plain {
    V(#[pin] u8),
}
#[fastmoor(project = PackedProj, project_replace)]
#[repr(packed)]
enum Packed {
    V(#[pin] u8),
}
#[fastmoor(project_replace)]
enum Empty {}
