//! Run-pass: fields whose types hold trait objects with an elided lifetime.
//! In a field, `*const dyn Fn()` means `*const (dyn Fn() + 'static)` (or the
//! trait's own lifetime bound, when it has one); the
//! projection's `&'pin mut (..)` around the type must not turn it into
//! `dyn Fn() + 'pin`. The functions below name the projected field types with
//! the lifetime written out, so a changed meaning fails to compile.
#![deny(warnings)]

use std::cell::Cell;
use std::fmt::Debug;
use std::pin::{pin, Pin};
use std::ptr::NonNull;

use fastmoor::fastmoor;

thread_local! {
    static CALLS: Cell<u32> = const { Cell::new(0) };
}

fn count() {
    CALLS.with(|c| c.set(c.get() + 1));
}

/// The reported case: a raw pointer to a closure beside a pinned field.
#[fastmoor(project = CallbackProj, project_ref = CallbackRef, project_replace = CallbackOwn)]
struct Callback {
    #[pin]
    pinned: u8,
    cb: *const dyn Fn(),
}

fn callback_field<'p>(proj: CallbackProj<'p>) -> &'p mut *const (dyn Fn() + 'static) {
    proj.cb
}

fn callback_field_ref<'p>(proj: CallbackRef<'p>) -> &'p *const (dyn Fn() + 'static) {
    proj.cb
}

trait Named {
    fn name(&self) -> &'static str;
}

struct Thing;

impl Named for Thing {
    fn name(&self) -> &'static str {
        "thing"
    }
}

/// Every position that passes the field's default through: a pinned `*mut`,
/// a pointer with an auto trait, a pointer to a pointer, a tuple, an array
/// and a function pointer; beside them the forms that set their own default.
#[fastmoor(project = ManyProj, project_ref = ManyRef)]
struct Many<'a> {
    #[pin]
    named: *mut dyn Named,
    sendable: *const (dyn Fn() + Send),
    nested: *const *const dyn Named,
    tuple: (u8, *const dyn Named),
    array: [*const dyn Named; 2],
    callback: fn(*const dyn Named) -> *const dyn Named,
    borrowed: &'a dyn Named,
    boxed: Box<dyn Named>,
    non_null: NonNull<dyn Named>,
    bounded: *const (dyn Named + 'a),
}

#[allow(clippy::type_complexity)]
fn many_fields<'p, 'a>(
    proj: ManyProj<'p, 'a>,
) -> (
    Pin<&'p mut *mut (dyn Named + 'static)>,
    &'p mut *const (dyn Fn() + Send + 'static),
    &'p mut *const *const (dyn Named + 'static),
    &'p mut (u8, *const (dyn Named + 'static)),
    &'p mut [*const (dyn Named + 'static); 2],
    &'p mut fn(*const (dyn Named + 'static)) -> *const (dyn Named + 'static),
    &'p mut &'a (dyn Named + 'a),
    &'p mut Box<dyn Named + 'static>,
    &'p mut NonNull<dyn Named + 'static>,
    &'p mut *const (dyn Named + 'a),
) {
    (
        proj.named,
        proj.sendable,
        proj.nested,
        proj.tuple,
        proj.array,
        proj.callback,
        proj.borrowed,
        proj.boxed,
        proj.non_null,
        proj.bounded,
    )
}

fn many_named_ref<'p>(proj: ManyRef<'p, '_>) -> Pin<&'p *mut (dyn Named + 'static)> {
    proj.named
}

/// In an enum's variants, and an unsized last field that is the trait object itself.
#[fastmoor(project = EventProj)]
enum Event {
    Call(#[pin] u8, *const dyn Fn()),
    Log { sink: *mut dyn Debug },
}

fn event_call<'p>(proj: EventProj<'p>) -> Option<&'p mut *const (dyn Fn() + 'static)> {
    match proj {
        EventProj::Call(_, cb) => Some(cb),
        EventProj::Log { .. } => None,
    }
}

#[fastmoor(project = TailProj)]
struct Tail {
    #[pin]
    len: u8,
    named: dyn Named,
}

fn tail_field<'p>(proj: TailProj<'p>) -> &'p mut (dyn Named + 'static) {
    proj.named
}

fn identity(p: *const dyn Named) -> *const dyn Named {
    p
}

fn call(p: *const dyn Fn()) {
    // SAFETY: every pointer passed here comes from a live reference.
    unsafe { (*p)() }
}

#[test]
fn projected_pointers_keep_their_trait_object_lifetimes() {
    let counter: &'static dyn Fn() = &count;
    let mut cb = pin!(Callback { pinned: 1, cb: counter });
    call(*callback_field(cb.as_mut().project()));
    call(*callback_field_ref(cb.as_ref().project_ref()));
    let replaced = cb.as_mut().project_replace(Callback { pinned: 2, cb: counter });
    call(replaced.cb);
    assert_eq!(CALLS.with(Cell::get), 3);

    let thing = Thing;
    let mut boxed_thing = Box::new(Thing);
    let raw: *mut dyn Named = &mut *boxed_thing;
    let sendable: &'static (dyn Fn() + Send) = &count;
    let mut many = pin!(Many {
        named: raw,
        sendable,
        nested: &(&thing as *const dyn Named),
        tuple: (7, &thing),
        array: [&thing, &thing],
        callback: identity,
        borrowed: &thing,
        boxed: Box::new(Thing),
        non_null: NonNull::from(&thing),
        bounded: &thing,
    });
    let (named, sendable, nested, tuple, array, callback, borrowed, boxed, non_null, bounded) =
        many_fields(many.as_mut().project());
    // SAFETY: the pointers point at `thing` and `boxed_thing`, alive until the end.
    unsafe {
        assert_eq!((**named).name(), "thing");
        call(*sendable);
        assert_eq!((***nested).name(), "thing");
        assert_eq!((*tuple.1).name(), "thing");
        assert_eq!((*array[1]).name(), "thing");
        assert_eq!((*callback(array[0])).name(), "thing");
        assert_eq!(non_null.as_ref().name(), "thing");
        assert_eq!((**bounded).name(), "thing");
    }
    assert_eq!(borrowed.name(), "thing");
    assert_eq!(boxed.name(), "thing");
    assert_eq!(tuple.0, 7);
    // SAFETY: as above.
    assert_eq!(unsafe { (**many_named_ref(many.as_ref().project_ref())).name() }, "thing");
    assert_eq!(CALLS.with(Cell::get), 4);

    let mut event = pin!(Event::Call(0, counter));
    call(*event_call(event.as_mut().project()).unwrap());
    let mut message = 5;
    let sink: *mut dyn Debug = &mut message;
    let mut log = pin!(Event::Log { sink });
    assert!(event_call(log.as_mut().project()).is_none());
    assert_eq!(CALLS.with(Cell::get), 5);

    // A value of `Tail` cannot be built directly; its projection type is what counts.
    let _: for<'p> fn(TailProj<'p>) -> &'p mut (dyn Named + 'static) = tail_field;
}

/// A trait with a lifetime bound of its own: in a field, `*const dyn Bounded<'x>`
/// means `*const (dyn Bounded<'x> + 'x)`, not `'static`, and so it must behind
/// the projection's reference.
trait Bounded<'x>: 'x {
    fn get(&self) -> &'x str;
}

impl<'x> Bounded<'x> for &'x str {
    fn get(&self) -> &'x str {
        self
    }
}

#[fastmoor(project = BoundedProj)]
struct HoldsBounded<'x> {
    #[pin]
    pinned: u8,
    object: *const dyn Bounded<'x>,
}

fn bounded_field<'p, 'x>(proj: BoundedProj<'p, 'x>) -> &'p mut *const (dyn Bounded<'x> + 'x) {
    proj.object
}

#[test]
fn trait_lifetime_bounds_keep_their_meaning() {
    let text = String::from("borrowed");
    let s: &str = &text;
    let object: &dyn Bounded<'_> = &s;
    let mut holder = pin!(HoldsBounded { pinned: 0, object: object as *const dyn Bounded<'_> });
    let field = bounded_field(holder.as_mut().project());
    // SAFETY: the pointer was made from a reference that is still alive.
    assert_eq!(unsafe { (**field).get() }, "borrowed");
}

// A macro that writes the trait object: the macro cannot see `dyn` in it, so
// the projection wraps the macro type itself.
macro_rules! callback_ptr {
    () => { *const dyn Fn() };
}

#[fastmoor(project = MacroCallbackProj, project_ref = MacroCallbackRef)]
struct MacroCallback {
    #[pin]
    pinned: callback_ptr!(),
    behind: *const callback_ptr!(),
}

fn macro_callback_fields<'p>(
    proj: MacroCallbackProj<'p>,
) -> (Pin<&'p mut *const (dyn Fn() + 'static)>, &'p mut *const *const (dyn Fn() + 'static)) {
    (proj.pinned, proj.behind)
}

#[test]
fn trait_objects_written_by_a_macro_keep_their_lifetimes() {
    let counter: &'static dyn Fn() = &count;
    let inner: *const dyn Fn() = counter;
    let mut m = pin!(MacroCallback { pinned: inner, behind: &inner });
    let (pinned, behind) = macro_callback_fields(m.as_mut().project());
    let before = CALLS.with(Cell::get);
    // SAFETY: both point at `count`, which lives for the whole program.
    unsafe {
        (**pinned)();
        (***behind)();
    }
    assert_eq!(CALLS.with(Cell::get), before + 2);
    let _: &*const *const (dyn Fn() + 'static) = m.as_ref().project_ref().behind;
}
