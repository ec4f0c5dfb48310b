// A struct without a name.
struct {
    a: u8,
}
