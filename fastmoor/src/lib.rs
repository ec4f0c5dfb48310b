//! Safe pin projection.
//!
//! Write `#[fastmoor]` on a struct or an enum and mark the fields that stay
//! pinned with `#[pin]`. The macro generates `project` and `project_ref`, which
//! turn `Pin<&mut Self>` / `Pin<&Self>` into a projection whose `#[pin]` fields
//! are `Pin<&mut Field>` / `Pin<&Field>` and whose other fields are plain
//! references; on request (`project_replace`) a method that overwrites the
//! pinned value and hands back its unpinned fields. It also writes an `Unpin`
//! implementation that holds only when every pinned field is `Unpin`, forbids
//! a plain `Drop` implementation (use `PinnedDrop` with `#[pinned_drop]`
//! instead), and rejects `#[repr(packed)]` types.
//!
//! ```
//! use core::pin::Pin;
//! use fastmoor::fastmoor;
//!
//! #[fastmoor]
//! struct Timed<F> {
//!     #[pin]
//!     future: F,
//!     polls: u32,
//! }
//!
//! impl<F> Timed<F> {
//!     fn poll_once(self: Pin<&mut Self>) -> Pin<&mut F> {
//!         let this = self.project();
//!         *this.polls += 1;
//!         this.future
//!     }
//! }
//!
//! let mut timed = Box::pin(Timed { future: async { 1 }, polls: 0 });
//! let _future: Pin<&mut _> = timed.as_mut().poll_once();
//! assert_eq!(timed.polls, 1);
//! ```
//!
//! Arguments: `#[fastmoor(PinnedDrop, UnsafeUnpin, !Unpin, project = Name,
//! project_ref = Name, project_replace [= Name])`.
#![no_std]
#![doc(test(no_crate_inject, attr(deny(warnings))))]
#![warn(missing_docs, unsafe_op_in_unsafe_fn)]

/// Generates pin projections for a struct or an enum. See the crate documentation.
pub use fastmoor_macros::fastmoor;

/// Turns an `impl PinnedDrop for T` block into the drop code of a
/// `#[fastmoor(PinnedDrop)]` type. Its one method is
/// `fn drop(self: Pin<&mut Self>)`.
pub use fastmoor_macros::pinned_drop;

/// A trait to implement `Unpin` by hand for a `#[fastmoor(UnsafeUnpin)]` type.
///
/// With the `UnsafeUnpin` argument the type is `Unpin` exactly when this trait
/// is implemented for it.
///
/// # Safety
///
/// The implementation must not make the type `Unpin` while any pinned field
/// relies on staying in place: implement it only under bounds that make every
/// `#[pin]` field `Unpin`, or when the pinned fields are never projected.
pub unsafe trait UnsafeUnpin {}

/// Items the generated code relies on. Not public API.
#[doc(hidden)]
pub mod __private {
    use core::mem::ManuallyDrop;

    pub use core::marker::{PhantomData, PhantomPinned, Unpin};
    pub use core::ops::Drop;
    pub use core::pin::Pin;
    pub use core::ptr;

    pub use fastmoor_macros::__FastmoorInternalDerive;

    use super::UnsafeUnpin;

    /// The drop code of a `#[fastmoor(PinnedDrop)]` type, written by the user in
    /// a `#[pinned_drop]` block.
    pub trait PinnedDrop {
        /// Runs the user's drop code on the pinned value.
        ///
        /// # Safety
        ///
        /// Called only by the generated `Drop` implementation, once, with the
        /// value that is being dropped.
        #[allow(clippy::missing_safety_doc)]
        unsafe fn drop(self: Pin<&mut Self>);
    }

    /// `Wrapper<'a, T>` is `Unpin` exactly when `T` is and `UnsafeUnpin` exactly
    /// when `T` is. The generated bounds name `Self` through it, so a bound on
    /// the item's own type does not make the compiler see a trivially true or
    /// cyclic predicate, and the lifetime keeps the impl's generics in use.
    pub struct Wrapper<'a, T: ?Sized>(PhantomData<&'a ()>, T);

    // SAFETY: forwards the user's own promise for `T`.
    unsafe impl<T: ?Sized> UnsafeUnpin for Wrapper<'_, T> where T: UnsafeUnpin {}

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
