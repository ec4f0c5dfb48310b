// fails: a lowercase enum name under #[allow(non_camel_case_types)]: the generated drop-guard trait `e70MustNotImplDrop` warns non_camel_case_types (denied)
// edition: 2015
// signature: error: trait
// seed 104 item 70
// item 70
#[allow(non_camel_case_types)]
#[fastmoor]
enum e70 {
V3{
a: u8,
},
}
impl e70 {
    const ID: u32 = 1;
    fn helper(&self) -> u32 { 2 }
    fn make() -> u32 { 3 }
}
fn main() {
    if FAILED.with(|f| f.get()) { ::std::process::exit(1); }
}
