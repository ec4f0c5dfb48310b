// fails: a bare trait object (edition 2015/2018) `*mut Obj` in a fn pointer under `*const` in a field: the projection gives it the object lifetime `'pin` instead of `'static`, `project_ref` fails: lifetime may not live long enough
// edition: 2015
// signature: error: lifetime may not live long enough: returning this value requires that
// seed 2697889523 item 0
// item 0
macro_rules! m_0 {
([$f0:lifetime]) => {
#[fastmoor(project_ref = E0ProjRef)]
enum E0<$f0> {
Pin0{
a: *const for<'x1> fn(*mut Obj),
_p3: &'pin u8,
},
}
};
}
m_0!(['pin]);
impl<'pin> E0<'pin> {
    const ID: u32 = 1;
    fn helper(&self) -> u32 { 2 }
    fn make() -> u32 { 3 }
    fn __check_ref(self: ::std::pin::Pin<&Self>) {
        match self.project_ref() {
        E0ProjRef::Pin0 { a, _p3 } => {
        let _: &*const for<'x1> fn(*mut Obj) = a;
        let _: &&'pin u8 = _p3;
        }
        }
    }
}
fn main() {
    if FAILED.with(|f| f.get()) { ::std::process::exit(1); }
}
