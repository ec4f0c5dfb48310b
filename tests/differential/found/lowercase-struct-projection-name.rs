// fails: a lowercase struct name under #[allow(non_camel_case_types)]: the generated projection type `s51Proj` warns non_camel_case_types (denied)
// edition: 2015
// signature: error: type
// seed 101 item 51
// item 51
#[fastmoor]
#[allow(non_camel_case_types)]
struct s51(u8);
impl s51 {
    const ID: u32 = 1;
    fn helper(&self) -> u32 { 2 }
    fn make() -> u32 { 3 }
    fn __check_mut(self: ::std::pin::Pin<&mut Self>) {
        let __p = self.project();
        let _: &mut u8 = __p.0;
    }
    fn __check_ref(self: ::std::pin::Pin<&Self>) {
        let __p = self.project_ref();
        let _: &u8 = __p.0;
    }
}
fn main() {
    if FAILED.with(|f| f.get()) { ::std::process::exit(1); }
}
