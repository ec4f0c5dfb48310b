// An enum without variants is reported at the braces of its body.
use fastmoor::fastmoor;

#[fastmoor]
enum Empty {}

#[fastmoor(project = P)]
pub enum EmptySpread {

}

fn main() {}
