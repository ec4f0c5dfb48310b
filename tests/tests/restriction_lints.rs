//! The generated code raises no lint at the user's spans that the user could
//! only silence crate-wide: rustc's naming lints under `#![deny(warnings)]`
//! (here, in `cargo test`) and clippy's restriction group (`scripts/test.sh`
//! runs `cargo clippy --test restriction_lints -- -D clippy::restriction`,
//! allowing only lints about this file's own style). Each item below once made
//! a generated piece warn at a span of the user's that an `allow` on the item
//! did not reach.
#![deny(warnings)]

use core::pin::Pin;

use fastmoor::{fastmoor, pinned_drop};

/// A lower-case name, allowed here: the helper types named after it
/// (`__timer_stateProjection`, `__timer_state`, the drop marker) carry its
/// span and must not raise `non_camel_case_types` there.
#[allow(non_camel_case_types, reason = "the name under test")]
#[fastmoor]
pub struct timer_state<T> {
    /// A documented pinned field.
    #[pin]
    pub ticks: T,
    /// A documented unpinned field.
    pub count: u8,
}

/// Lower-case variants and upper-case fields, allowed here: the projection
/// types, named and unnamed, and the generated bindings repeat them at their
/// spans, and must not raise `non_camel_case_types` or `non_snake_case` there.
#[allow(non_camel_case_types, non_snake_case, reason = "the names under test")]
#[fastmoor(project = phase_proj, project_ref = PhaseRef, project_replace = PhaseOwn)]
pub enum phase {
    /// A documented variant with an upper-case field.
    running {
        /// A documented pinned field.
        #[pin]
        Inner: u8,
    },
    /// A documented unit variant.
    done,
}

/// An upper-case field in a struct's unnamed projection types.
#[allow(non_snake_case, reason = "the name under test")]
#[fastmoor(project_replace)]
pub struct Wide {
    /// A documented pinned field.
    #[pin]
    pub Ticks: u8,
}

/// Fields sharing a prefix, allowed here: clippy's `struct_field_names`
/// must not fire on the projection structs, unnamed or named, that repeat them.
#[allow(clippy::struct_field_names, reason = "the names under test")]
#[fastmoor(project_replace)]
pub struct Span {
    /// A documented pinned field.
    #[pin]
    pub span_start: u8,
    /// A documented field.
    pub span_end: u8,
    /// A documented field.
    pub span_len: u8,
}

/// `Span` with named projections.
#[allow(clippy::struct_field_names, reason = "the names under test")]
#[fastmoor(project = RangeProj, project_ref = RangeRef, project_replace = RangeOwn)]
pub struct Range {
    /// A documented pinned field.
    #[pin]
    pub range_start: u8,
    /// A documented field.
    pub range_end: u8,
    /// A documented field.
    pub range_len: u8,
}

/// Named projections copy the documented fields and unit variants, with their
/// spans and without their docs: no `missing_docs_in_private_items` there.
#[fastmoor(project = StepProj, project_ref = StepRef, project_replace = StepOwn)]
pub enum Step<T> {
    /// A documented tuple variant.
    Running(#[pin] T),
    /// A documented unit variant.
    Done,
    /// A documented struct variant.
    Waiting {
        /// A documented pinned field.
        #[pin]
        inner: T,
    },
}

/// A `pub` type with `PinnedDrop`: the generated `Drop` spans the argument,
/// so neither its absolute paths nor its `drop` without `#[inline]` may
/// raise a lint there.
#[fastmoor(project = GuardProj, PinnedDrop)]
pub struct Guard {
    /// A documented pinned field.
    #[pin]
    pub armed: u8,
}

#[pinned_drop]
impl PinnedDrop for Guard {
    fn drop(self: Pin<&mut Self>) {
        let mut this = self.project();
        *this.armed = 0;
    }
}

#[cfg(test)]
mod tests {
    use super::{
        phase, phase_proj, timer_state, Guard, PhaseOwn, PhaseRef, Range, RangeOwn, RangeProj, RangeRef, Span, Step,
        StepOwn, StepProj, StepRef, Wide,
    };

    #[test]
    fn projections_reach_the_fields() {
        let mut timer = Box::pin(timer_state { ticks: 1_u8, count: 2 });
        let this = timer.as_mut().project();
        *this.count += *this.ticks;
        assert_eq!(timer.count, 3, "count");
        let mut step = Box::pin(Step::Waiting { inner: 4_u8 });
        if let StepProj::Waiting { inner } = step.as_mut().project() {
            *inner.get_mut() += 1;
        }
        assert!(matches!(step.as_ref().project_ref(), StepRef::Waiting { inner } if *inner == 5), "waiting");
        let old = step.as_mut().project_replace(Step::Done);
        assert!(matches!(old, StepOwn::Waiting { .. }), "replaced");
        assert!(matches!(step.as_ref().project_ref(), StepRef::Done), "done");
        let mut phase = Box::pin(phase::running { Inner: 1 });
        if let phase_proj::running { Inner } = phase.as_mut().project() {
            *Inner.get_mut() += 1;
        }
        assert!(matches!(phase.as_ref().project_ref(), PhaseRef::running { Inner } if *Inner == 2), "running");
        assert!(matches!(phase.as_mut().project_replace(phase::done), PhaseOwn::running { .. }), "replaced");
        let mut wide = Box::pin(Wide { Ticks: 1 });
        *wide.as_mut().project().Ticks.get_mut() += 1;
        assert_eq!(*wide.as_ref().project_ref().Ticks, 2, "ticks");
        let mut span = Box::pin(Span { span_start: 1, span_end: 2, span_len: 1 });
        *span.as_mut().project().span_len += 1;
        let old_span = span.as_mut().project_replace(Span { span_start: 0, span_end: 0, span_len: 0 });
        assert_eq!((old_span.span_end, old_span.span_len), (2, 2), "span");
        assert_eq!(*span.as_ref().project_ref().span_start, 0, "span start");
        let mut range = Box::pin(Range { range_start: 1, range_end: 2, range_len: 1 });
        let RangeProj { range_len, .. } = range.as_mut().project();
        *range_len += 1;
        let RangeRef { range_end, .. } = range.as_ref().project_ref();
        assert_eq!(*range_end, 2, "range end");
        let RangeOwn { range_len: old_len, .. } =
            range.as_mut().project_replace(Range { range_start: 0, range_end: 0, range_len: 0 });
        assert_eq!((old_len, range.range_start), (2, 0), "range");
        let guard = Box::pin(Guard { armed: 1 });
        assert_eq!(guard.armed, 1, "armed");
    }
}
