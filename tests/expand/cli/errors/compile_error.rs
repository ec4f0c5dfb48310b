// A `compile_error!` behind a path, nested in the item the derive receives,
// is reported where the compiler reports it.
#[fastmoor]
struct S {
    a: [u8; {
        ::core::compile_error! {"unfinished"}
        1
    }],
}
