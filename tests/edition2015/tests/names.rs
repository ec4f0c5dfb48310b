extern crate fastmoor_edition2015;

use std::cell::Cell;

use fastmoor_edition2015::{Logged, Plan, Step};

#[test]
fn fields_named_by_later_keywords_project() {
    let mut plan = Box::pin(Plan { async: 1, await: 20, dyn: 300 });
    assert_eq!(fastmoor_edition2015::async(plan.as_mut()), 321);
    let old = fastmoor_edition2015::await(plan.as_mut(), Plan { async: 4, await: 50, dyn: 600 });
    assert_eq!(old, (20, 300));
    assert_eq!(fastmoor_edition2015::async(plan.as_mut()), 654);

    let mut step = Box::pin(Step::Async { async: 2, await: 3 });
    assert_eq!(fastmoor_edition2015::dyn::await(step.as_mut()), 5);
    let mut step = Box::pin(Step::Dyn(7));
    assert_eq!(fastmoor_edition2015::dyn::await(step.as_mut()), 7);
}

#[test]
fn drop_body_binds_later_keywords() {
    let log = Cell::new(0);
    drop(Logged { dyn: 6, log: &log });
    assert_eq!(log.get(), 12);
}

#[test]
fn drop_of_a_type_whose_module_declares_the_runtime_library() {
    let log = Cell::new(0);
    drop(fastmoor_edition2015::nested::Counted { dyn: 9, log: &log });
    assert_eq!(log.get(), 9);
}

#[test]
fn bare_trait_objects_keep_their_lifetime() {
    fn noop() {}
    let f: &'static dyn Fn() = &noop;
    let bytes: &'static [u8; 2] = b"ab";
    let generic: &'static dyn AsRef<[u8]> = bytes;
    let mut bare = Box::pin(fastmoor_edition2015::bare::Bare { pinned: f, unpinned: f, boxed: Box::new(noop), generic });
    let (pinned, unpinned) = fastmoor_edition2015::bare::call_bare(bare.as_mut());
    // SAFETY: both point at `noop`, a function.
    unsafe {
        (**pinned)();
        (**unpinned)();
    }
}

#[test]
fn bare_trait_object_ending_in_an_angle_bracket_is_replaced() {
    use fastmoor_edition2015::bare::{replace_stream, Stream};
    let items: &'static mut std::ops::Range<u8> = Box::leak(Box::new(0..3));
    let mut stream = Box::pin(Stream::Items(items, 7));
    let fresh: &'static mut std::ops::Range<u8> = Box::leak(Box::new(3..4));
    assert_eq!(replace_stream(stream.as_mut(), Stream::Items(fresh, 1)), 7);
}
