// fails: a trait object inside a type macro call (`id_ty!(fn(*mut dyn Obj))`) in a field type: the projection's `&'pin mut (..)` gives it the object lifetime `'pin` instead of `'static`, `project` fails: lifetime may not live long enough
// edition: 2015
// signature: error: lifetime may not live long enough: lifetime
// seed 201 item 549
// item 549
#[fastmoor]
struct S549((id_ty!(fn(*mut dyn Obj)),));
impl S549 {
    const ID: u32 = 1;
    fn helper(&self) -> u32 { 2 }
    fn make() -> u32 { 3 }
    fn __check_mut(self: ::std::pin::Pin<&mut Self>) {
        let __p = self.project();
        let _: &mut (id_ty!(fn(*mut dyn Obj)),) = __p.0;
    }
    fn __check_ref(self: ::std::pin::Pin<&Self>) {
        let __p = self.project_ref();
        let _: &(id_ty!(fn(*mut dyn Obj)),) = __p.0;
    }
}
fn main() {
    if FAILED.with(|f| f.get()) { ::std::process::exit(1); }
}
