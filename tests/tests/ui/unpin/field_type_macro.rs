// A macro in a field's type expands again where the generated code copies the
// type, inside its own block. Where it names something else there, the item is
// rejected: a wrong copy would make `Unpin`, or a pinned projection, lie.
use fastmoor::fastmoor;

// The block binds the runtime library under `_fastmoor_` when a field type has
// a macro; this one reaches, through that name, the runtime's guard type
// (which is `Unpin`) instead of the user's alias.
mod _fastmoor_ {
    pub mod __private {
        pub type UnsafeDropInPlaceGuard<T> = T;
    }
}

macro_rules! same {
    ($t:ty) => { _fastmoor_::__private::UnsafeDropInPlaceGuard<$t> };
}

#[fastmoor(project = WProj, project_ref = WProjRef)]
struct W<T> {
    #[pin]
    pinned: same!(T),
}

// `Self` written by a macro is the generated type that holds the copy.
macro_rules! me {
    () => { Self };
}

#[fastmoor]
struct Node {
    #[pin]
    next: Option<Box<me!()>>,
    unpinned: Option<Box<me!()>>,
}

#[fastmoor(project = EProj)]
enum E<T> {
    A(u8),
    B(#[pin] same!(T)),
}

fn main() {}
