// An error of an item nested in a function body in a module points into it.
mod m {
    fn f() {
        #[fastmoor::fastmoor(Bogus)]
        struct S {
            a: u8,
        }
    }
}
