//! Run-pass: how `#[fastmoor]` types are dropped. Without `PinnedDrop` the
//! type has no `Drop` implementation at all; with it, the generated `Drop`
//! calls the `PinnedDrop` implementation once, with the value pinned where it
//! lives, before the fields are dropped. The `PinnedDrop` implementations here
//! are written against the runtime trait directly, as `#[pinned_drop]` would
//! write them.
#![deny(warnings)]

use std::cell::RefCell;
use std::fmt::Display;
use std::marker::PhantomPinned;
use std::pin::{pin, Pin};
use std::ptr;

use fastmoor::__private::PinnedDrop;
use fastmoor::fastmoor;

type Log = RefCell<Vec<String>>;

/// Logs its drop.
struct Noisy<'a>(&'static str, &'a Log);

impl Drop for Noisy<'_> {
    fn drop(&mut self) {
        self.1.borrow_mut().push(self.0.to_owned());
    }
}

fn take(log: &Log) -> Vec<String> {
    log.borrow_mut().drain(..).collect()
}

// ---------------------------------------------------------------------------
// Without `PinnedDrop`: the fields drop as usual, and the type can be
// destructured by value, which the compiler allows only for types without a
// `Drop` implementation.

#[fastmoor]
struct Plain<'a> {
    #[pin]
    first: Noisy<'a>,
    second: Noisy<'a>,
}

#[fastmoor(project = PlainEnumProj)]
enum PlainEnum<'a> {
    Two(#[pin] Noisy<'a>, Noisy<'a>),
}

#[test]
fn without_pinned_drop_fields_drop_in_order_and_the_type_has_no_drop() {
    let log = Log::default();
    drop(Plain { first: Noisy("first", &log), second: Noisy("second", &log) });
    assert_eq!(take(&log), ["first", "second"]);

    let Plain { first, second } = Plain { first: Noisy("a", &log), second: Noisy("b", &log) };
    drop(second);
    drop(first);
    assert_eq!(take(&log), ["b", "a"]);

    let PlainEnum::Two(x, y) = PlainEnum::Two(Noisy("x", &log), Noisy("y", &log));
    drop((y, x));
    assert_eq!(take(&log), ["y", "x"]);
}

// ---------------------------------------------------------------------------
// With `PinnedDrop`.

#[fastmoor(PinnedDrop)]
struct WithPinnedDrop<'a> {
    #[pin]
    pinned: Noisy<'a>,
    unpinned: Noisy<'a>,
    log: &'a Log,
    address: usize,
    _pin: PhantomPinned,
}

impl PinnedDrop for WithPinnedDrop<'_> {
    unsafe fn drop(self: Pin<&mut Self>) {
        let here = ptr::addr_of!(*self) as usize;
        let this = self.project();
        let at = if here == *this.address { "in place" } else { "moved" };
        let seen = format!("pinned_drop {at}, sees {} and {}", this.pinned.0, this.unpinned.0);
        this.log.borrow_mut().push(seen);
    }
}

#[test]
fn pinned_drop_runs_once_in_place_before_the_fields() {
    let log = Log::default();
    {
        let mut value = pin!(WithPinnedDrop {
            pinned: Noisy("pinned", &log),
            unpinned: Noisy("unpinned", &log),
            log: &log,
            address: 0,
            _pin: PhantomPinned,
        });
        let here = ptr::addr_of!(*value) as usize;
        *value.as_mut().project().address = here;
        assert!(take(&log).is_empty());
    }
    assert_eq!(take(&log), ["pinned_drop in place, sees pinned and unpinned", "pinned", "unpinned"]);

    // A boxed value is dropped through the same path.
    let mut boxed = Box::pin(WithPinnedDrop {
        pinned: Noisy("p", &log),
        unpinned: Noisy("u", &log),
        log: &log,
        address: 0,
        _pin: PhantomPinned,
    });
    let here = ptr::addr_of!(*boxed) as usize;
    *boxed.as_mut().project().address = here;
    drop(boxed);
    assert_eq!(take(&log), ["pinned_drop in place, sees p and u", "p", "u"]);
}

#[fastmoor(PinnedDrop, project = TaskProj)]
enum Task<'a, T: Display>
where
    T: Clone,
{
    Running {
        #[pin]
        value: T,
        log: &'a Log,
        child: Noisy<'a>,
    },
    Finished(&'a Log),
}

impl<T: Display> PinnedDrop for Task<'_, T>
where
    T: Clone,
{
    unsafe fn drop(self: Pin<&mut Self>) {
        match self.project() {
            TaskProj::Running { value, log, child } => {
                log.borrow_mut().push(format!("drop running {} with {}", value.into_ref().get_ref().clone(), child.0));
            }
            TaskProj::Finished(log) => log.borrow_mut().push("drop finished".to_owned()),
        }
    }
}

#[test]
fn pinned_drop_of_a_generic_enum_sees_the_active_variant() {
    let log = Log::default();
    drop(Task::Running { value: 42, log: &log, child: Noisy("child", &log) });
    assert_eq!(take(&log), ["drop running 42 with child", "child"]);
    drop(Task::<String>::Finished(&log));
    assert_eq!(take(&log), ["drop finished"]);

    let mut task = pin!(Task::Running { value: "v", log: &log, child: Noisy("old child", &log) });
    task.set(Task::Finished(&log));
    assert_eq!(take(&log), ["drop running v with old child", "old child"]);
}
