// Macro invocations among items may generate items the expander does not
// see: each warns once, at the invocation, wherever it is nested; a
// `macro_rules!` definition generates nothing by itself.
macro_rules! make_item {
    () => {};
}

make_item!();

mod inner {
    thread_local! {
        static COUNT: u8 = 0;
    }

    fn body() {
        other::items! {}
    }
}
