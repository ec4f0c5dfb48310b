// Edition-2024 syntax (let chains), which rustfmt formats in that edition only.
#[fastmoor]
struct S<T> {
    #[pin]
    a: T,
}

fn both(a: Option<u8>, b: Option<u8>) -> u8 { if let Some(x) = a && let Some(y) = b { x + y } else { 0 } }
