//! Holds nothing: the cases under `tests/ui` are the crate's content.
