//! `fastmoor-expand FILE.rs`: prints a Rust source file with every
//! `#[fastmoor]` item and `#[pinned_drop]` block expanded the way the
//! compiler expands them (`fastmoor-expand --help` lists the options).
//!
//! The work is done by the C++ core the macros run on and the tool written
//! beside it (`macros/core/tools/`); this is only its `main`.

use std::ffi::CString;
use std::os::raw::{c_char, c_int};

extern "C" {
    fn fastmoor_expand_tool_main(argc: c_int, argv: *mut *mut c_char, version: *const c_char) -> c_int;
}

/// The argument's bytes as a C string (arguments hold no NUL byte).
fn c_arg(arg: std::ffi::OsString) -> CString {
    #[cfg(unix)]
    let bytes = std::os::unix::ffi::OsStringExt::into_vec(arg);
    #[cfg(not(unix))]
    let bytes = arg.to_string_lossy().into_owned().into_bytes();
    CString::new(bytes).expect("an argument holds no NUL byte")
}

fn main() {
    let strings: Vec<CString> = std::env::args_os().map(c_arg).collect();
    let mut argv: Vec<*mut c_char> = strings.iter().map(|a| a.as_ptr().cast_mut()).collect();
    argv.push(std::ptr::null_mut());
    let count = c_int::try_from(strings.len()).expect("fewer than 2^31 arguments");
    // What `--version` prints: this package's version, the one the CMake
    // build reads from the same manifest.
    let version = CString::new(env!("CARGO_PKG_VERSION")).expect("a version holds no NUL byte");
    // SAFETY: `argv` holds `count` NUL-terminated strings that outlive the
    // call, then a null pointer, as a C `main` receives them, and `version`
    // a NUL-terminated string that outlives it too; the tool only reads them.
    let code = unsafe { fastmoor_expand_tool_main(count, argv.as_mut_ptr(), version.as_ptr()) };
    std::process::exit(code);
}
