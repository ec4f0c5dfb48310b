mod m {
    #[fastmoor(project = Proj)]
    pub struct S {
        #[pin]
        pub a: u8,
        b: u8,
    }
    #[fastmoor]
    pub struct Unnamed {
        #[pin]
        pub a: u8,
    }
}
fn private_field(s: Pin<&mut m::S>) -> u8 {
    let this: m::Proj<'_> = s.project();
    *this.a + *this.b
}
fn unnamed_projection(s: Pin<&mut m::Unnamed>) {
    let _: m::__UnnamedProjection<'_> = s.project();
}
fn hidden_struct() {
    let _: Option<m::__Unnamed<'static>> = None;
}
