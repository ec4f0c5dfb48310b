// Items that are neither structs nor enums are rejected, the message spanning
// the whole item after its outer attributes, and the item is removed.
use fastmoor::fastmoor;

#[fastmoor]
fn function() {}

#[fastmoor]
/// A documented function.
pub fn documented_function(x: u8) -> u8 {
    x
}

#[fastmoor]
type Alias = u8;

#[fastmoor]
trait Trait {}

#[fastmoor]
mod module {}

#[fastmoor]
const CONSTANT: u8 = 0;

#[fastmoor]
impl Trait for u8 {}

fn main() {}
