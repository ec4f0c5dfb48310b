// A union given to the derive directly is reported over the whole derive
// input, from its first attribute to its closing brace; the arguments in the
// hidden attribute are not read.
use fastmoor::__private::__FastmoorInternalDerive;

#[derive(__FastmoorInternalDerive)]
#[pin(__private())]
union Plain {
    a: u8,
}

#[derive(__FastmoorInternalDerive)]
/// Documented.
#[pin(__private(Foo, project = 1))]
pub union InvalidArguments {
    a: u8,
}

#[derive(__FastmoorInternalDerive)]
union WithoutAttributes {
    a: u8,
}

fn main() {}
