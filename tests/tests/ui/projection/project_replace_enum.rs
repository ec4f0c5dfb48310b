// `project_replace` on an enum needs a name; that is checked before the
// packed-layout guard and the variant checks.
use fastmoor::fastmoor;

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

fn main() {}
