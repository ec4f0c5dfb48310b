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
