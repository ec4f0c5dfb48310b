//! Links the command-line expander: the C++ core, built by the macro crate's
//! own build code (`macros/build/core_build.rs`, included here as a module, so
//! both binaries get the same core the same way), with the tool's sources
//! (`macros/core/tools/`) compiled into the same library.

#[path = "../macros/build/core_build.rs"]
mod core_build;

fn main() {
    let core = std::path::Path::new("..").join("macros").join("core");
    let tools = core.join("tools");
    core_build::CoreBuild::new("fastmoor_expand_core", &core.join("src"))
        .extra_source(&tools.join("fastmoor_expand.cpp"))
        .extra_source(&tools.join("expand_file.cpp"))
        .extra_source(&tools.join("resolve.cpp"))
        .extra_source(&tools.join("cfg.cpp"))
        .extra_source(&tools.join("rustfmt.cpp"))
        .extra_source(&tools.join("format.cpp"))
        .include(&core)
        .build();
}
