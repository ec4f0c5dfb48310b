// fails: `Self` inside a type macro call (`id_ty!(fn() -> <Self as Tr2>::B)`) in a field type is not replaced: in the projection type it names the projection, E0277 `S454ProjRef: Tr2` not satisfied
// edition: 2015
// signature: error[EN]: the trait bound
// seed 104 item 454
// item 454
#[fastmoor]
struct S454 {
a: id_ty!(fn() -> <Self as Tr2>::B),
}
impl Tr2 for S454 { type B = u8; }
impl S454 {
    const ID: u32 = 1;
    fn helper(&self) -> u32 { 2 }
    fn make() -> u32 { 3 }
    fn __check_mut(self: ::std::pin::Pin<&mut Self>) {
        let __p = self.project();
        let _: &mut id_ty!(fn() -> <Self as Tr2>::B) = __p.a;
    }
    fn __check_ref(self: ::std::pin::Pin<&Self>) {
        let __p = self.project_ref();
        let _: &id_ty!(fn() -> <Self as Tr2>::B) = __p.a;
    }
}
fn main() {
    if FAILED.with(|f| f.get()) { ::std::process::exit(1); }
}
