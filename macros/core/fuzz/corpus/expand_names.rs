#[fastmoor]
struct r#Foo<'pin, T> {
    #[pin]
    r#type: &'pin T,
}
