// An enum has `project` and `project_ref` only when their projection types are
// named: a call without `project = Name` (`project_ref = Name`) says so, in
// method and in path form, for generic enums too.
use std::pin::Pin;

use fastmoor::fastmoor;

#[fastmoor]
enum E {
    A(#[pin] u8),
}

#[fastmoor(project = GProj)]
enum G<T> {
    A(#[pin] T),
}

fn main() {
    let mut e = E::A(0);
    let _ = Pin::new(&mut e).project();
    let _ = Pin::new(&e).project_ref();
    let _ = E::project(Pin::new(&mut e));
    let g = G::A(0);
    let _ = Pin::new(&g).project_ref();
}
