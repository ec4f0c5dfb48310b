//! A documented user crate of `fastmoor`: one public item per mode. Its
//! `cargo doc` output must not show the generated items (hidden structs,
//! projection types, marker traits, placeholder implementations), and it
//! builds without warnings under `deny(warnings)` and clippy's pedantic set.
#![no_std]
#![deny(warnings, missing_docs)]

use core::pin::Pin;

use fastmoor::{fastmoor, pinned_drop, UnsafeUnpin};

/// Conditional `Unpin`, every projection named.
#[fastmoor(project = PairProj, project_ref = PairProjRef, project_replace = PairOwn)]
pub struct Pair<'a, T: Clone, U>
where
    U: Copy,
{
    /// The pinned field.
    #[pin]
    pub pinned: T,
    /// The unpinned field.
    pub unpinned: &'a U,
}

impl<T: Clone, U: Copy> Pair<'_, T, U> {
    /// The pinned field, through the projection.
    #[must_use]
    pub fn pinned(self: Pin<&mut Self>) -> Pin<&mut T> {
        self.project().pinned
    }

    /// The unpinned field, through the shared projection.
    #[must_use]
    pub fn unpinned(self: Pin<&Self>) -> U {
        **self.project_ref().unpinned
    }
}

/// A tuple struct with an anonymous owned projection.
#[fastmoor(project_replace)]
pub struct Tuple<T>(#[pin] pub T, pub u8);

impl<T> Tuple<T> {
    /// Replaces the value and returns the old unpinned field.
    pub fn replace(self: Pin<&mut Self>, value: Self) -> u8 {
        self.project_replace(value).1
    }
}

/// An enum with a named projection.
#[fastmoor(project = StateProj)]
pub enum State<F> {
    /// Running.
    Running(#[pin] F),
    /// Done.
    Done,
}

impl<F> State<F> {
    /// The running value, if any.
    #[must_use]
    pub fn running(self: Pin<&mut Self>) -> Option<Pin<&mut F>> {
        match self.project() {
            StateProj::Running(f) => Some(f),
            StateProj::Done => None,
        }
    }
}

/// Never `Unpin`.
#[fastmoor(!Unpin)]
pub struct Never {
    #[pin]
    value: u8,
}

impl Never {
    /// The value.
    #[must_use]
    pub fn value(self: Pin<&Self>) -> u8 {
        *self.project_ref().value
    }
}

/// `Unpin` through its own `UnsafeUnpin`, with its own drop code.
#[fastmoor(UnsafeUnpin, PinnedDrop)]
pub struct Guarded<T> {
    #[pin]
    value: T,
}

// SAFETY: `value` is `Unpin` under this bound.
unsafe impl<T: Unpin> UnsafeUnpin for Guarded<T> {}

#[pinned_drop]
impl<T> PinnedDrop for Guarded<T> {
    fn drop(self: Pin<&mut Self>) {
        let _ = self.project().value;
    }
}
