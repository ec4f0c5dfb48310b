macro_rules! make_item { () => {}; }
make_item!();
mod inner {
    thread_local!{ static COUNT: u8 = 0; }
    fn body() {
        other::items!{}
    }
}
