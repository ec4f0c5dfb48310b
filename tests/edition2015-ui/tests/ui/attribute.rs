// `#[fastmoor]` on a union and with a bad argument, imported the 2015 way.
extern crate fastmoor;

use fastmoor::fastmoor;

#[fastmoor]
union Plain {
    a: u8,
}

#[fastmoor(Foo)]
struct BadArgument {
    #[pin]
    a: u8,
}

mod nested {
    // Deeper than the crate root, where 2015 paths start.
    use fastmoor::fastmoor;

    #[fastmoor(project = )]
    pub struct MissingName {
        #[pin]
        a: u8,
    }
}

fn main() {}
