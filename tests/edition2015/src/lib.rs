//! A 2015-edition user crate: the words that later editions reserve name
//! fields, variants' fields, bindings, functions and modules here, and the
//! generated projections and drop code reach them.
#![deny(warnings)]

extern crate fastmoor;

use std::cell::Cell;
use std::pin::Pin;

use fastmoor::{fastmoor, pinned_drop};

#[fastmoor(project = PlanProj, project_replace = PlanOwn)]
pub struct Plan {
    #[pin]
    pub async: u8,
    pub await: u16,
    pub dyn: u32,
}

#[fastmoor(project = StepProj)]
pub enum Step {
    Async {
        #[pin]
        async: u8,
        await: u16,
    },
    Dyn(#[pin] u32),
}

#[fastmoor(PinnedDrop)]
pub struct Logged<'a> {
    #[pin]
    pub dyn: u8,
    pub log: &'a Cell<u32>,
}

#[pinned_drop]
impl<'a> PinnedDrop for Logged<'a> {
    fn drop(self: Pin<&mut Self>) {
        let async = u32::from(self.dyn);
        let Logged { dyn: ref await, .. } = *self;
        self.log.set(self.log.get() + async + u32::from(*await));
    }
}

/// A function and a module named by the reserved words of later editions.
pub fn async(plan: Pin<&mut Plan>) -> u32 {
    let PlanProj { async, await, dyn } = plan.project();
    u32::from(*async) + u32::from(*await) + *dyn
}

/// Replaces the plan and returns the old unpinned fields.
pub fn await(plan: Pin<&mut Plan>, new: Plan) -> (u16, u32) {
    let PlanOwn { async: _, await, dyn } = plan.project_replace(new);
    (await, dyn)
}

pub mod dyn {
    /// Sums a step's fields through its projection.
    pub fn await(step: ::std::pin::Pin<&mut super::Step>) -> u32 {
        match step.project() {
            super::StepProj::Async { async, await } => u32::from(*async) + u32::from(*await),
            super::StepProj::Dyn(dyn) => *dyn,
        }
    }
}

/// The runtime library declared in a module rather than at the crate root:
/// `::fastmoor` names nothing here, and the generated code must not need it.
pub mod nested {
    extern crate fastmoor;

    use std::cell::Cell;
    use std::pin::Pin;

    use self::fastmoor::{fastmoor, pinned_drop};

    #[fastmoor(PinnedDrop)]
    pub struct Counted<'a> {
        #[pin]
        pub dyn: u8,
        pub log: &'a Cell<u32>,
    }

    #[pinned_drop]
    impl<'a> PinnedDrop for Counted<'a> {
        fn drop(self: Pin<&mut Self>) {
            self.log.set(self.log.get() + u32::from(self.dyn));
        }
    }
}

/// Trait objects written without `dyn`, as 2015 allows (the lint, allowed
/// here, also fires at the copies of the field types in generated code).
#[allow(bare_trait_objects)]
pub mod bare {
    use std::pin::Pin;

    use fastmoor::fastmoor;

    /// Behind the raw pointers `Fn()` means `Fn() + 'static`, in the field and
    /// in the projections.
    #[fastmoor(project = BareProj, project_ref = BareRef, project_replace = BareOwn)]
    pub struct Bare {
        #[pin]
        pub pinned: *const Fn(),
        pub unpinned: *const Fn(),
        pub boxed: Box<Fn()>,
        /// A bare trait with arguments: a trait object in this edition.
        pub generic: *const AsRef<[u8]>,
    }

    /// A pinned bare trait object whose type ends in `>`, in a variant with an
    /// owned projection: the projection's copy of the type, followed there by
    /// the macro's own `>`, stays a trait object of this edition.
    #[fastmoor(project_replace = StreamOwn)]
    pub enum Stream {
        Items(#[pin] &'static Iterator<Item = u8>, u8),
    }

    /// Replaces the stream and returns the old count.
    pub fn replace_stream(stream: Pin<&mut Stream>, new: Stream) -> u8 {
        match stream.project_replace(new) {
            StreamOwn::Items(_, count) => count,
        }
    }

    /// The projected pointers, named with their lifetime written out.
    pub fn call_bare<'p>(bare: Pin<&'p mut Bare>) -> (Pin<&'p mut *const (Fn() + 'static)>, &'p mut *const (Fn() + 'static)) {
        let BareProj { pinned, unpinned, boxed, .. } = bare.project();
        boxed();
        (pinned, unpinned)
    }
}
