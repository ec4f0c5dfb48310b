// Structs without fields: reported at the name of a unit struct, at the empty
// field group otherwise. The item itself stays: its uses in `main` raise no
// further error.
use fastmoor::fastmoor;

#[fastmoor]
struct Unit;

#[fastmoor]
struct Named {}

#[fastmoor]
struct Tuple();

#[fastmoor(project = P)]
pub struct NamedSpread {

}

fn main() {
    let _ = Unit;
    let _ = Named {};
    let _ = Tuple();
    let _ = NamedSpread {};
}
