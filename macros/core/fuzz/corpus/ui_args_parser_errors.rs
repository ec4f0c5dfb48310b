#[fastmoor(, PinnedDrop)]
struct LeadingComma {
    #[pin]
    a: u8,
}
#[fastmoor(PinnedDrop,, UnsafeUnpin)]
struct DoubledComma {
    #[pin]
    a: u8,
}
#[fastmoor("PinnedDrop")]
struct Literal {
    #[pin]
    a: u8,
}
#[fastmoor((PinnedDrop))]
struct Parenthesized {
    #[pin]
    a: u8,
}
#[fastmoor(project = 1)]
struct LiteralValue {
    #[pin]
    a: u8,
}
#[fastmoor(project_replace = "Own")]
struct StringValue {
    #[pin]
    a: u8,
}
#[fastmoor(project = crate)]
struct KeywordValue {
    #[pin]
    a: u8,
}
#[fastmoor(project_ref = Self)]
struct SelfValue {
    #[pin]
    a: u8,
}
#[fastmoor(project = _)]
struct UnderscoreValue {
    #[pin]
    a: u8,
}
#[fastmoor(struct)]
struct KeywordArgument {
    #[pin]
    a: u8,
}
#[fastmoor(project: A)]
struct ColonInsteadOfEq {
    #[pin]
    a: u8,
}
#[fastmoor(project_ref A)]
struct MissingEq {
    #[pin]
    a: u8,
}
#[fastmoor(PinnedDrop UnsafeUnpin)]
struct MissingComma {
    #[pin]
    a: u8,
}
#[fastmoor(project = A B)]
struct MissingCommaAfterValue {
    #[pin]
    a: u8,
}
#[fastmoor(PinnedDrop; UnsafeUnpin)]
struct Semicolon {
    #[pin]
    a: u8,
}
#[fastmoor(PinnedDrop = X)]
struct ValueForFlag {
    #[pin]
    a: u8,
}
#[fastmoor(!Unpin UnsafeUnpin)]
struct MissingCommaAfterNotUnpin {
    #[pin]
    a: u8,
}
#[fastmoor(project = A::B)]
struct PathValue {
    #[pin]
    a: u8,
}
