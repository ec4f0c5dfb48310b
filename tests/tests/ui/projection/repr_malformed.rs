// A `repr` list that does not parse is reported at the bad item; a `packed`
// in a later attribute is then not reported.
use fastmoor::fastmoor;

#[fastmoor]
#[repr(C, 1)]
#[repr(packed)]
struct S {
    #[pin]
    a: u8,
}

fn main() {}
