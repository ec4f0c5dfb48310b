#![doc = include_str!("docs/crate.md")]
#![no_std]
#![doc(test(no_crate_inject, attr(deny(warnings))))]
#![warn(missing_docs, unsafe_op_in_unsafe_fn)]

#[doc = include_str!("docs/fastmoor.md")]
pub use fastmoor_macros::fastmoor;

#[doc = include_str!("docs/pinned_drop.md")]
pub use fastmoor_macros::pinned_drop;

#[doc = include_str!("docs/unsafe_unpin.md")]
pub unsafe trait UnsafeUnpin {}

/// Common mistakes, the errors they cause, and their fixes.
#[doc = ""]
#[doc = include_str!("docs/mistakes.md")]
pub mod mistakes {}

/// Items the generated code relies on. Not public API.
#[doc(hidden)]
pub mod __private {
    use core::mem::ManuallyDrop;

    pub use core::marker::{PhantomData, PhantomPinned, Sized, Unpin};

    /// Implemented for every type. The impl of the projection methods bounds
    /// a tuple of the item's field types by it, so that a field type with an
    /// error in it marks every call of those methods as erroneous too, and
    /// rustc does not add a follow-on "type annotations needed" at the call.
    pub trait FieldTypes {}

    impl<T: ?Sized> FieldTypes for T {}
    pub use core::ops::Drop;
    pub use core::pin::Pin;
    pub use core::ptr;

    pub use fastmoor_macros::__FastmoorInternalDerive;

    use super::UnsafeUnpin;

    /// The drop code of a `#[fastmoor(PinnedDrop)]` type, written by the user in
    /// a `#[pinned_drop]` block. Only a type with a `Drop` implementation may
    /// implement it: the one that `#[fastmoor(PinnedDrop)]` generates, which
    /// calls it.
    #[diagnostic::on_unimplemented(
        message = "`{Self}` has the `PinnedDrop` argument but no `#[pinned_drop]` implementation",
        label = "`PinnedDrop` needs an `impl PinnedDrop for {Self}` marked `#[pinned_drop]`",
        note = "write `#[pinned_drop] impl PinnedDrop for {Self} {{ fn drop(self: Pin<&mut Self>) {{ ... }} }}`, \
                or remove the `PinnedDrop` argument"
    )]
    pub trait PinnedDrop: DropCallsPinnedDrop {
        /// Runs the user's drop code on the pinned value.
        ///
        /// # Safety
        ///
        /// Called only by the generated `Drop` implementation, once, with the
        /// value that is being dropped.
        #[allow(clippy::missing_safety_doc)]
        unsafe fn drop(self: Pin<&mut Self>);
    }

    /// Implemented by every type with a `Drop` implementation. As the
    /// supertrait of `PinnedDrop` it rejects a `#[pinned_drop]` block for a
    /// type whose `#[fastmoor]` lacks the `PinnedDrop` argument (such a type
    /// must not implement `Drop`), with a message that names the argument.
    #[diagnostic::on_unimplemented(
        message = "`{Self}` has a `#[pinned_drop]` implementation but not the `PinnedDrop` argument",
        label = "this implementation runs only with `#[fastmoor(PinnedDrop)]` on `{Self}`",
        note = "add the argument: `#[fastmoor(PinnedDrop)]`, or remove the `#[pinned_drop]` implementation"
    )]
    pub trait DropCallsPinnedDrop {}

    #[diagnostic::do_not_recommend]
    #[allow(drop_bounds)]
    impl<T: Drop + ?Sized> DropCallsPinnedDrop for T {}

    /// Never implemented. The inherent `project` that an enum gets when it
    /// does not name its projection type requires it, so the method exists
    /// only to make a call to it report what to write; a method of the user's
    /// own by that name does not clash with it.
    #[diagnostic::on_unimplemented(
        message = "`{Self}` has no method `project`: an enum gets it only when its projection type is named",
        label = "`project` needs `#[fastmoor(project = Name)]` on `{Self}`",
        note = "with `project = Name`, `project` returns the projection enum `Name`"
    )]
    pub trait EnumProjectNeedsProjectArgument<'a> {} // write `#[fastmoor(project = Name)]`

    /// Never implemented; `EnumProjectNeedsProjectArgument` for `project_ref`.
    #[diagnostic::on_unimplemented(
        message = "`{Self}` has no method `project_ref`: an enum gets it only when its projection type is named",
        label = "`project_ref` needs `#[fastmoor(project_ref = Name)]` on `{Self}`",
        note = "with `project_ref = Name`, `project_ref` returns the projection enum `Name`"
    )]
    pub trait EnumProjectRefNeedsProjectRefArgument<'a> {} // `#[fastmoor(project_ref = Name)]`

    /// `Wrapper<'a, T>` is `Unpin` exactly when `T` is and `UnsafeUnpin` exactly
    /// when `T` is. The generated bounds name `Self` through it, so a bound on
    /// the item's own type does not make the compiler see a trivially true or
    /// cyclic predicate, and the lifetime keeps the impl's generics in use.
    pub struct Wrapper<'a, T: ?Sized>(PhantomData<&'a ()>, T);

    // SAFETY: forwards the user's own promise for `T`.
    unsafe impl<T: ?Sized> UnsafeUnpin for Wrapper<'_, T> where T: UnsafeUnpin {}

    /// `Wrapper<'a, T>: UnsafeUnpinFor<T>` holds exactly when `T: UnsafeUnpin`.
    /// The `Unpin` implementation of a `#[fastmoor(UnsafeUnpin)]` type requires
    /// it instead of `UnsafeUnpin` itself: its self type is not the user's, so
    /// rustc reports this trait's message, which names the missing `unsafe impl`,
    /// in place of the generic "cannot be unpinned".
    #[diagnostic::on_unimplemented(
        message = "`{T}` is not `Unpin`: no `unsafe impl UnsafeUnpin for {T}` applies",
        label = "`#[fastmoor(UnsafeUnpin)]` makes it `Unpin` only where an `unsafe impl UnsafeUnpin` applies",
        note = "write `unsafe impl UnsafeUnpin for {T} {{}}`, with the bounds under which it may be unpinned, \
                or remove the `UnsafeUnpin` argument"
    )]
    pub trait UnsafeUnpinFor<T: ?Sized> {}

    #[diagnostic::do_not_recommend]
    impl<T: ?Sized + UnsafeUnpin> UnsafeUnpinFor<T> for Wrapper<'_, T> {}

    /// The type itself. A trait object written as its argument takes the
    /// object-lifetime default of a position that sets none (`'static`, or the
    /// trait's own lifetime bound), as it does in a field `*const dyn Tr`; the
    /// projection types wrap such objects in it so that `&'pin (..)` around the
    /// field type does not turn that default into `'pin`.
    #[allow(type_alias_bounds)]
    pub type ObjectLifetimeDefault<T: ?Sized> = T;

    /// Implemented only for a pair of references to one type. The generated
    /// code requires it of a field and of each copy of the field's type that
    /// it makes, macro and all, in its own block, where the macro expands
    /// again and might name another type: a copy that differs from the field
    /// would make `Unpin` or a pinned projection lie.
    #[diagnostic::on_unimplemented(
        message = "a macro in a field's type names another type inside the code that `#[fastmoor]` generates",
        label = "the field, and the copy of its type in the generated code: `{Self}`",
        note = "the generated code copies the field's type, and a macro in it expands again where other names \
                are in scope (the block's own `_fastmoor_`, generated types, `Self`); write the type without \
                the macro, or make the macro name the type by a path that means the same everywhere"
    )]
    pub trait SameType {}

    #[diagnostic::do_not_recommend]
    impl<T: ?Sized> SameType for (&T, &T) {}

    /// Compiles only when the pair refers to one type twice. The pair's type
    /// is the tuple expression's own, known before the bound is checked: no
    /// coercion, and no inference from the bound, can make the two agree.
    #[inline]
    pub fn assert_same_type<P: SameType>(_: P) {}

    /// `PhantomData` of the referent's type: the owned projection's copy of a
    /// pinned field's type.
    #[must_use]
    #[inline]
    pub fn phantom_of<T: ?Sized>(_: &T) -> PhantomData<T> {
        PhantomData
    }

    /// Always `Unpin`: it carries the item's type parameters into the hidden
    /// struct of the conditional `Unpin` implementation without letting
    /// unpinned fields' types decide the result.
    pub struct AlwaysUnpin<'a, T>(PhantomData<&'a ()>, PhantomData<T>);

    impl<T> Unpin for AlwaysUnpin<'_, T> {}

    /// Drops the pointed-to value in place when the guard itself is dropped.
    /// `project_replace` uses one per pinned field so each one is dropped in
    /// place (never moved) even if dropping another field panics.
    pub struct UnsafeDropInPlaceGuard<T: ?Sized>(*mut T);

    impl<T: ?Sized> UnsafeDropInPlaceGuard<T> {
        /// # Safety
        ///
        /// `ptr` must be valid for `drop_in_place` when the guard is dropped and
        /// nothing else may drop or use the value afterwards.
        #[inline]
        pub unsafe fn new(ptr: *mut T) -> Self {
            Self(ptr)
        }
    }

    impl<T: ?Sized> Drop for UnsafeDropInPlaceGuard<T> {
        fn drop(&mut self) {
            // SAFETY: the contract of `new`.
            unsafe { ptr::drop_in_place(self.0) }
        }
    }

    /// Writes `value` over `*target` without dropping the old value when the
    /// guard is dropped: the last step of `project_replace`, which has already
    /// moved the old unpinned fields out and dropped the pinned ones in place.
    pub struct UnsafeOverwriteGuard<T> {
        target: *mut T,
        value: ManuallyDrop<T>,
    }

    impl<T> UnsafeOverwriteGuard<T> {
        /// # Safety
        ///
        /// `target` must be valid for writes when the guard is dropped, and the
        /// old value there must already be moved out or dropped by then.
        #[inline]
        pub unsafe fn new(target: *mut T, value: T) -> Self {
            Self { target, value: ManuallyDrop::new(value) }
        }
    }

    impl<T> Drop for UnsafeOverwriteGuard<T> {
        fn drop(&mut self) {
            // SAFETY: the contract of `new`; `value` is taken exactly once.
            unsafe { ptr::write(self.target, ManuallyDrop::take(&mut self.value)) }
        }
    }
}
