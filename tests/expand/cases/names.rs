// A raw item name, and an item that already declares `'pin`.
#[fastmoor]
struct r#Foo<'pin, T> {
    #[pin]
    r#type: &'pin T,
}
