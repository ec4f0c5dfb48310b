// The hidden derive written by hand, without the payload that `#[fastmoor]`
// puts into `#[pin(__private(...))]`.
use fastmoor::__private::__FastmoorInternalDerive;

// No `pin` attribute at all.
#[derive(__FastmoorInternalDerive)]
struct NoPinAttribute {
    #[pin]
    a: u8,
}

// `#[pin]` on the item: the first `pin` attribute needs a list.
#[derive(__FastmoorInternalDerive)]
#[pin]
struct BarePin {
    #[pin]
    a: u8,
}

#[derive(__FastmoorInternalDerive)]
#[pin = 1]
struct NameValuePin {
    #[pin]
    a: u8,
}

// A list without the payload.
#[derive(__FastmoorInternalDerive)]
#[pin(x)]
struct OtherPayload {
    #[pin]
    a: u8,
}

#[derive(__FastmoorInternalDerive)]
#[pin()]
struct EmptyPayload {
    #[pin]
    a: u8,
}

#[derive(__FastmoorInternalDerive)]
#[pin(__private)]
struct PrivateWithoutGroup {
    #[pin]
    a: u8,
}

// Tokens left over in the list.
// `__private` takes parentheses only: a bracket group is left over.
#[derive(__FastmoorInternalDerive)]
#[pin(__private[PinnedDrop])]
struct PrivateWithBrackets {
    #[pin]
    a: u8,
}

#[derive(__FastmoorInternalDerive)]
#[pin(x y)]
struct LeftOver {
    #[pin]
    a: u8,
}

#[derive(__FastmoorInternalDerive)]
#[pin(__private() y)]
struct LeftOverAfterPayload {
    #[pin]
    a: u8,
}

// Two `pin` attributes: the second one is parsed too, then the duplicate is
// reported at the second one when the first holds the payload, else at the first.
#[derive(__FastmoorInternalDerive)]
#[pin(__private())]
#[pin(x)]
struct PayloadThenOther {
    #[pin]
    a: u8,
}

#[derive(__FastmoorInternalDerive)]
#[pin(x)]
#[pin(__private())]
struct OtherThenPayload {
    #[pin]
    a: u8,
}

#[derive(__FastmoorInternalDerive)]
#[pin(__private(PinnedDrop))]
#[pin(__private(PinnedDrop))]
struct PayloadTwice {
    #[pin]
    a: u8,
}

#[derive(__FastmoorInternalDerive)]
#[pin(__private())]
#[pin(x y)]
struct PayloadThenLeftOver {
    #[pin]
    a: u8,
}

#[derive(__FastmoorInternalDerive)]
#[pin(__private())]
#[pin]
struct PayloadThenBare {
    #[pin]
    a: u8,
}

#[derive(__FastmoorInternalDerive)]
#[pin]
#[pin(__private())]
struct BareThenPayload {
    #[pin]
    a: u8,
}

// The payload is read from the first `pin` attribute with a path of exactly
// that identifier; arguments come after the duplicate check.
#[derive(__FastmoorInternalDerive)]
#[pin(__private(Foo))]
#[pin()]
struct InvalidArgumentsAndDuplicate {
    #[pin]
    a: u8,
}

#[derive(__FastmoorInternalDerive)]
#[pin(__private(Foo))]
struct InvalidArguments {
    #[pin]
    a: u8,
}

fn main() {}
