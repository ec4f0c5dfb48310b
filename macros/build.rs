//! Compiles the C++ code generator in `core/src` into the static library
//! `fastmoor_core` linked into this proc-macro crate. The build logic is in
//! `build/core_build.rs`, which other crates of the project that link the core
//! include too; the measurements behind it are in `docs/performance.md`.

#[path = "build/core_build.rs"]
mod core_build;

fn main() {
    core_build::CoreBuild::new("fastmoor_core", std::path::Path::new("core/src")).build();
}
