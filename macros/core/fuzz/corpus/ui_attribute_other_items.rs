#[fastmoor]
fn function() {}
#[fastmoor]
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
