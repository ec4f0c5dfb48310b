//! Integration tests of `fastmoor` in a user crate: run-pass programs under
//! `tests/`, compile-fail cases under `tests/ui/`.
#![no_std]
