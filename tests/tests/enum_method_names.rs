//! An enum without `project = Name` / `project_ref = Name` has no projection
//! methods, and the names stay the user's: an inherent method, a trait method
//! or an associated function called `project` or `project_ref` compiles and is
//! the one that calls reach. The stand-in methods raise no warning.
#![deny(warnings)]

use std::pin::Pin;

use fastmoor::fastmoor;

#[fastmoor]
enum Inherent {
    A(#[pin] u8),
}

impl Inherent {
    fn project(self: Pin<&mut Self>) -> u8 {
        match *self {
            Inherent::A(x) => x,
        }
    }

    #[allow(clippy::unused_self)]
    fn project_ref(&self) -> &'static str {
        "inherent"
    }
}

#[fastmoor]
enum ByTrait<T> {
    A(#[pin] T),
}

trait Project {
    fn project(self) -> u16;
    fn project_ref(self) -> u16;
}

impl<T> Project for Pin<&mut ByTrait<T>> {
    fn project(self) -> u16 {
        1
    }
    fn project_ref(self) -> u16 {
        2
    }
}

#[fastmoor(project = OnlyProj)]
enum OnlyProject<T> {
    A(#[pin] T),
}

// Only for one instance of the generic enum, beside the generated `project`.
impl OnlyProject<u8> {
    #[allow(clippy::unused_self)]
    fn project_ref(self: Pin<&Self>) -> u32 {
        3
    }
}

// A trait method taking the same receiver as the stand-in.
#[fastmoor]
pub enum Bounded<'a, T, const N: usize>
where
    T: Clone,
{
    A(#[pin] &'a T),
    B([u8; N]),
}

pub trait PinnedProject {
    fn project(self: Pin<&mut Self>) -> usize;
}

impl<T: Clone, const N: usize> PinnedProject for Bounded<'_, T, N> {
    fn project(self: Pin<&mut Self>) -> usize {
        N
    }
}

#[test]
fn user_methods_keep_their_names() {
    let mut inherent = Inherent::A(7);
    assert_eq!(Pin::new(&mut inherent).project(), 7);
    assert_eq!(Inherent::project(Pin::new(&mut inherent)), 7);
    assert_eq!(Pin::new(&inherent).project_ref(), "inherent");

    let mut by_trait = ByTrait::A(0u8);
    assert_eq!(Pin::new(&mut by_trait).project(), 1);
    assert_eq!(Pin::new(&mut by_trait).project_ref(), 2);

    let mut only = OnlyProject::A(5u8);
    match Pin::new(&mut only).project() {
        OnlyProj::A(x) => assert_eq!(*x, 5),
    }
    assert_eq!(Pin::new(&only).project_ref(), 3);

    let mut bounded = Bounded::<'_, u8, 4>::B([0; 4]);
    assert_eq!(Pin::new(&mut bounded).project(), 4);
    if let Bounded::A(x) = bounded {
        let _ = x;
    }
}
