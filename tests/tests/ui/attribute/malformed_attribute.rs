// rustc rejects attributes that do not parse before any macro runs. Values
// that parse as expressions but are not allowed in an attribute (here with a
// comma outside any group) must get through the item parser whole: the item
// is re-emitted and rustc reports the value, with no error from the macro.
use fastmoor::fastmoor;

#[fastmoor]
#[doc = f::<u8, u16>()]
struct Turbofish {
    #[pin]
    a: u8,
}

#[fastmoor]
#[doc = |a, b| a]
struct Closure {
    #[pin]
    a: u8,
}

fn main() {}
