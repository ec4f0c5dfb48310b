// An enum has `project` and `project_ref` only when the projection type is
// named: calling them without `project = Name` says so.
use std::pin::Pin;

use fastmoor::fastmoor;

#[fastmoor]
enum E {
    A(#[pin] u8),
}

fn main() {
    let mut e = E::A(0);
    let _ = Pin::new(&mut e).project();
    let _ = Pin::new(&e).project_ref();
}
