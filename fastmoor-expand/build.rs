//! Links the command-line expander: the C++ core built by the macro crate's
//! own build code (`macros/build.rs`, included here as a module, so both
//! binaries get the same core the same way), and the tool's two sources
//! (`macros/core/tools/`) compiled beside it.

#[allow(dead_code)]
#[path = "../macros/build.rs"]
mod core_build;

use std::path::PathBuf;

fn main() {
    let manifest = PathBuf::from(std::env::var_os("CARGO_MANIFEST_DIR").expect("manifest dir"));
    let core = manifest.join("..").join("macros").join("core");
    let tools = core.join("tools");
    println!("cargo:rerun-if-changed=../macros/build.rs");
    println!("cargo:rerun-if-changed={}", tools.display());
    let sources = ["fastmoor_expand.cpp", "format.cpp"].map(|f| tools.join(f));
    for f in &sources {
        println!("cargo:rerun-if-changed={}", f.display());
    }

    // The tool's archive comes first on the link line so its references to
    // the core resolve in the core's archive after it.
    let mut tool = cc::Build::new();
    tool.cpp(true).include(core.join("src")).include(&core).warnings(false).opt_level(1).debug(false);
    if tool.get_compiler().is_like_msvc() {
        tool.flag("/std:c++17").flag("/EHsc");
    } else {
        tool.flag("-std=c++17");
    }
    tool.files(&sources).compile("fastmoor_expand_tool");

    core_build::build_core(&core.join("src"));
}
