//! Compiles the C++ code generator into a static library, for the build
//! script of a crate that links it, with nothing but the standard library.
//!
//! A build script uses it as
//!
//! ```ignore
//! #[path = "build/core_build.rs"]
//! mod core_build;
//! fn main() {
//!     core_build::CoreBuild::new("fastmoor_core", "core/src").build();
//! }
//! ```
//!
//! `build` reads cargo's environment, compiles, archives and prints the
//! `cargo:` lines that link the library and the C++ standard library. When the
//! build cannot work it prints what went wrong and what to do, and exits with
//! status 1: cargo shows the message without a backtrace. `run` is the same
//! work with an explicit environment, returning the `cargo:` lines or the
//! message, so the failures can be tested with fake compilers.
//!
//! The compiler: `CXX_<target>`, then `CXX` (a command, optionally with
//! arguments: `ccache g++`), then `c++`, `g++` and `clang++` on `PATH`;
//! `cl.exe` on `PATH` for MSVC targets (run cargo from a developer prompt, or
//! set `CXX` to `cl.exe`'s path: unlike the `cc` crate, this does not look MSVC
//! up in the registry). `CXXFLAGS` are appended. The archiver: `AR_<target>`,
//! `AR`, then `ar` and `llvm-ar` (`lib.exe` for MSVC). `CXXSTDLIB` overrides
//! the C++ standard library to link (`stdc++`, `c++` on Apple and the BSDs).
//!
//! # Decisions, with the measurements behind them
//!
//! Measured on a 15-core x86-64 Debian machine, g++ 12 (Debian's `c++`),
//! clang++ 14, the core at about 390 KB of source; CPU is user+sys.
//!
//! - No `cc` dependency. `cc` has to compile before the build script can even
//!   start: 1.3 s of CPU, 0.6 s on the critical path of every clean build,
//!   for what is here a few lines (find the compiler, run `ar`). It would also
//!   compile the units one after another without its `parallel` feature,
//!   whose `jobserver` dependency Debian's registry does not package.
//! - One unity unit. The standard headers the core includes cost 0.37 s of
//!   CPU per translation unit to parse, and every unit instantiates the
//!   containers again. Compiled one file at a time (43 files) the core is
//!   15.8 s of CPU; in one g++ -O0 unit about 3 s (2.2 s with clang++).
//! - Optimisation where it pays, within that one unit. The hot sources
//!   (`HOT`: bridge, tokens, templates, the parser's cursor) at -O1 halve the
//!   expansion time of 1,000 items (rustc's `expand_crate` 1.95 s -> 1.12 s
//!   against all at -O0), but g++ takes 2.7x longer at -O1 and 4x at -O2 on
//!   this code (clang++ 5x and 6x). The unit is compiled at `-Og`
//!   (`HOT_OPT`) with the hot sources first and the rest in a region g++
//!   compiles at -O0 (`#pragma GCC optimize`). -O1 instead would run 15%
//!   fewer instructions in the core (expanding 1,000 items through the
//!   pipeline: 1.58 G against 1.86 G; in rustc's check of them the whole
//!   macro 2.23 G against 2.62 G, about 0.06 s) for 25% more compiler
//!   instructions (22.0 G against 17.6 G, about 0.7 s of CPU in every clean
//!   build): not worth it while the build is the dearer of the two. -O1 only
//!   on the hot sources, or -Og with -O1's extra passes (`-ftree-sra`,
//!   `-fipa-modref`, `-fdse`, ...), keeps -Og's run time; -O1 without its
//!   if-conversion and loop passes keeps -O1's compile cost. The headers, included first by the hot
//!   sources, and the containers every source instantiates are then
//!   compiled once and optimised, which both shrinks the code g++ emits and
//!   speeds up the cold code. Instructions g++ executes (cachegrind), and
//!   instructions of expanding 1,000 items through the pipeline:
//!
//!   | plan | compile | expand |
//!   |---|---|---|
//!   | two units, hot -Og (plus parser productions, to end together) and rest -O0 | 21.65 G | 2.50 G |
//!   | one unit, hot and all parser productions -Og, rest -O0 | 20.45 G | 1.91 G |
//!   | one unit, `HOT` -Og, rest -O0 (this plan) | 17.70 G | 1.99 G |
//!   | one unit, everything -O0 but the headers and containers | 17.41 G | 2.18 G |
//!   | one unit, everything -O0 | 18.05 G | |
//!
//!   A clean dev build of this crate then runs one compiler for about 3 s
//!   instead of two side by side ending after about 2.2 s: more wall time on
//!   an idle machine, less CPU on every machine, and in a real build cargo
//!   keeps the other cores busy. clang++ (which ignores the region) keeps a
//!   unit of its own for the hot sources at -O1, beside the rest at -O0: its
//!   -O1 on the containers would cost more than it saves.
//! - In unity units the token containers are instantiated implicitly, only
//!   the members used (`FASTMOOR_UNITY_BUILD`): the explicit instantiation of
//!   every member, which saves time when each file is its own unit, cost 0.3 s
//!   of CPU in a unity build.
//! - Parallelism: at most `NUM_JOBS` compilers at once (cargo's `-j`), and
//!   never more than the units. Debian's registry has no `jobserver` crate to
//!   share cargo's job tokens, and with this few units the oversubscription
//!   is bounded. Each compiler is a child process with its stdout and stderr
//!   in a log file beside its unit (`core0.log`), waited for in the order
//!   started: no threads, which cost more to compile than the rest of the
//!   build script (below). With fewer jobs than units the next compiler
//!   starts when the oldest ends, which is about when the first one ends:
//!   the units are balanced.
//! - `-w`: warnings are of no use to someone building the crate, and would
//!   bury the errors if compiling fails. The project's own `cmake` build
//!   compiles the core with `-Wall -Wextra -Wpedantic -Werror`.
//! - No debug information (`-g` doubles the object size and adds 20% to the
//!   compile time); panics never cross into C++ code, and the core is
//!   debugged with the `cmake` build.
//! - Cheap to compile. Every clean build compiles this module (the build
//!   script) before any C++ compiler starts, with `-C incremental` when
//!   fastmoor is a path dependency. Code generation then makes one unit per
//!   module of `std` whose generic or inline functions the code uses (about
//!   5 ms of CPU each; a build script that runs one command has 28), so the
//!   code uses few of them: loops over slices and `match` instead of
//!   iterator adapters, `Option`/`Result` combinators and `?` (`check!`);
//!   bytes instead of `str` patterns; an insertion sort (the lists are
//!   short); processes, not threads; commands never dropped
//!   (`Tool::command`). That took it from 127 code units to 55. Compiling
//!   the build script, CPU (wall), medians of 11 on a busy machine:
//!   incremental 1.23 s (0.54 s) -> 0.62 s (0.34 s), without 0.65 s
//!   (0.39 s) -> 0.34 s (0.27 s); the one-command build script 0.28 s
//!   (0.15 s) and 0.14 s (0.13 s). In instructions (callgrind, the linker
//!   included): 2.35 G -> 1.14 G, and 1.74 G -> 0.84 G. A clean `cargo
//!   build` of `macros/`, medians of 5: 5.5 s of CPU (4.5 s wall) -> 4.8 s
//!   (4.2 s). Apart from the compilers the build script runs for about
//!   4 ms, 1.3 ms of it the compiler's `--version` that tells clang++ from
//!   g++.
#![allow(dead_code)]
// What keeps this module cheap to compile (above) is what these lints rewrite.
#![allow(
    clippy::explicit_counter_loop,
    clippy::format_push_string,
    clippy::manual_is_ascii_check,
    clippy::manual_unwrap_or,
    clippy::manual_unwrap_or_default,
    clippy::question_mark,
    clippy::redundant_pattern_matching,
    clippy::single_char_add_str,
    clippy::while_let_on_iterator
)]

use std::cmp::Ordering;
use std::ffi::{OsStr, OsString};
use std::mem::ManuallyDrop;
use std::path::{Path, PathBuf};
use std::process::{Child, Command, ExitStatus, Output, Stdio};

/// Sources (relative to the core's source directory) that every macro call
/// spends most of its time in: the bridge's encoding and decoding, token
/// copies, template filling, the parser's cursor, generics handling. They are
/// compiled at `HOT_OPT`, the rest at -O0.
pub const HOT: [&str; 7] = [
    "bridge.cpp",
    "lib.cpp",
    "syntax/token.cpp",
    "syntax/node.cpp",
    "syntax/quote.cpp",
    "syntax/generics.cpp",
    "syntax/parse_core.cpp",
];

/// The optimisation level of the hot sources, as in `-O{HOT_OPT}`
/// (`FASTMOOR_CORE_OPT` overrides it for measurements: `0`, `g`, `s`, `1`,
/// `2` or `3`; `0` compiles everything alike).
pub const HOT_OPT: &str = "g";

/// The same for clang++, whose `-Og` is its -O1: only `HOT` is optimised
/// there, in a unit of its own. The hot sources at -O1 take clang++ 2.2 s
/// (0.95 s at -O0), about as long as the rest at -O0, so the two units end
/// together.
pub const HOT_OPT_CLANG: &str = "1";

/// The levels `FASTMOOR_CORE_OPT` may name.
const OPT_LEVELS: [&str; 6] = ["0", "g", "s", "1", "2", "3"];

/// The number of unity units (`FASTMOOR_CORE_UNITS` overrides it for
/// measurements), never more than cargo's `-j`. With g++ one unit holds hot
/// and cold sources alike, the cold ones in a region compiled at -O0
/// (`#pragma GCC optimize`): the standard headers are parsed and the
/// containers instantiated once, at `HOT_OPT`, for both. Each further unit
/// costs about 0.4 s of CPU (headers and container instantiations again) to
/// save about 0.5 s of wall time. clang++ and MSVC compile the hot sources in
/// a unit of their own beside `UNITS` cold ones.
pub const UNITS: usize = 1;

/// `?` for the `Result`s of this module, without the generic `Try` machinery
/// (see the top of the module: what is cheap to compile).
macro_rules! check {
    ($result:expr) => {
        match $result {
            Ok(value) => value,
            Err(e) => return Err(e),
        }
    };
}

/// What to compile: a static library from every `.cpp` file under `src`
/// (included with `src` on the include path), plus extra sources.
pub struct CoreBuild {
    name: String,
    src: PathBuf,
    extra_sources: Vec<PathBuf>,
    include: Vec<PathBuf>,
}

/// The environment a build runs in: what cargo tells a build script.
pub struct Env {
    /// Directory for the units, objects and the library.
    pub out_dir: PathBuf,
    /// The target triple (for `CXX_<target>`, the archiver and the standard library).
    pub target: String,
    /// How many compilers may run at once.
    pub jobs: usize,
    /// Environment variables, looked up by name (`PATH`, `CXX`, ...).
    pub vars: Vec<(String, OsString)>,
}

/// The variables `Env::from_cargo` reads besides the per-target ones.
const VARS: [&str; 9] = [
    "PATH",
    "CXX",
    "CXXFLAGS",
    "AR",
    "CXXSTDLIB",
    "CARGO_CFG_TARGET_ENV",
    "CARGO_CFG_TARGET_OS",
    "FASTMOOR_CORE_OPT",
    "FASTMOOR_CORE_UNITS",
];

impl Env {
    /// The environment of a cargo build script.
    pub fn from_cargo() -> Env {
        let target = match std::env::var_os("TARGET") {
            Some(target) => lossy(&target),
            None => String::new(),
        };
        let mut names = Vec::new();
        let read: &[&str] = &VARS;
        for name in read {
            names.push(String::from(*name));
        }
        target_vars("CXX", &target, &mut names);
        target_vars("AR", &target, &mut names);
        let mut vars = Vec::new();
        for name in &names {
            if let Some(value) = std::env::var_os(name.as_str()) {
                vars.push((name.clone(), value));
            }
        }
        let jobs = match std::env::var_os("NUM_JOBS") {
            Some(jobs) => match number(&jobs) {
                Some(jobs) => jobs,
                None => 1,
            },
            None => 1,
        };
        let out_dir = match std::env::var_os("OUT_DIR") {
            Some(dir) => PathBuf::from(dir),
            None => PathBuf::new(),
        };
        Env { out_dir, target, jobs, vars }
    }

    fn var(&self, name: &str) -> Option<&OsStr> {
        for (n, value) in &self.vars {
            if same(n, name) {
                return if value.is_empty() { None } else { Some(value) };
            }
        }
        None
    }

    fn number(&self, name: &str) -> Option<usize> {
        match self.var(name) {
            Some(value) => number(value),
            None => None,
        }
    }

    fn is_msvc(&self) -> bool {
        match self.var("CARGO_CFG_TARGET_ENV") {
            Some(env) => *env == *"msvc",
            None => false,
        }
    }
}

/// Adds `NAME_<target>` in both spellings cargo users write it in.
fn target_vars(name: &str, target: &str, names: &mut Vec<String>) {
    if target.is_empty() {
        return;
    }
    let mut var = String::from(name);
    var.push_str("_");
    let mut underscored = var.clone();
    var.push_str(target);
    let mut bytes = target.as_bytes().to_vec();
    for byte in &mut bytes {
        if *byte == b'-' {
            *byte = b'_';
        }
    }
    underscored.push_str(&String::from_utf8_lossy(&bytes));
    names.push(var);
    names.push(underscored);
}

/// A decimal number, with blanks around it; `None` past nine digits.
fn number(text: &OsStr) -> Option<usize> {
    let digits = trim(text.as_encoded_bytes());
    if digits.is_empty() || digits.len() > 9 {
        return None;
    }
    let mut value = 0;
    for digit in digits {
        if !matches!(*digit, b'0'..=b'9') {
            return None;
        }
        value = value * 10 + (*digit - b'0') as usize;
    }
    Some(value)
}

/// Whether `byte` is a blank (`str::trim` on ASCII).
fn is_blank(byte: u8) -> bool {
    matches!(byte, b' ' | b'\t' | b'\n' | b'\r' | b'\x0b' | b'\x0c')
}

/// `text` without the blanks at either end.
fn trim(mut text: &[u8]) -> &[u8] {
    while let [first, rest @ ..] = text {
        if !is_blank(*first) {
            break;
        }
        text = rest;
    }
    while let [rest @ .., last] = text {
        if !is_blank(*last) {
            break;
        }
        text = rest;
    }
    text
}

/// The words of `text`, split at blanks.
fn words(text: &str) -> Vec<&str> {
    let mut words = Vec::new();
    let mut start = None;
    let bytes = text.as_bytes();
    let mut i = 0;
    while i <= bytes.len() {
        let blank = i == bytes.len() || is_blank(bytes[i]);
        match start {
            Some(s) if blank => {
                words.push(text.split_at(i).0.split_at(s).1);
                start = None;
            }
            None if !blank => start = Some(i),
            _ => {}
        }
        i += 1;
    }
    words
}

/// Text for a message from an OS string.
fn lossy(text: &OsStr) -> String {
    text.to_string_lossy().into_owned()
}

/// A command: the program and the arguments that come with it.
struct Tool {
    program: PathBuf,
    args: Vec<OsString>,
    msvc: bool,
}

impl Tool {
    /// The command, never dropped: `Command`'s drop code (its environment
    /// map's above all) would be compiled into the build script, 12 of the
    /// 28 code units of a build script that runs one command. A command
    /// left is a few hundred bytes, in a process that ends soon after.
    fn command(&self) -> ManuallyDrop<Command> {
        let mut cmd = ManuallyDrop::new(Command::new(&self.program));
        for arg in &self.args {
            cmd.arg(arg);
        }
        cmd
    }

    fn name(&self) -> String {
        lossy(self.program.as_os_str())
    }
}

impl CoreBuild {
    /// Compiles every `.cpp` under `src` into the library `name`.
    pub fn new(name: &str, src: &Path) -> CoreBuild {
        CoreBuild { name: String::from(name), src: src.to_path_buf(), extra_sources: Vec::new(), include: Vec::new() }
    }

    /// Compiles `file` into the library too (at -O0).
    #[must_use]
    pub fn extra_source(mut self, file: &Path) -> CoreBuild {
        self.extra_sources.push(file.to_path_buf());
        self
    }

    /// Adds a directory to the include path.
    #[must_use]
    pub fn include(mut self, dir: &Path) -> CoreBuild {
        self.include.push(dir.to_path_buf());
        self
    }

    /// Builds in cargo's environment and prints the `cargo:` lines; on failure
    /// prints the message and exits with status 1. Relative paths are taken
    /// from the package's directory.
    pub fn build(mut self) {
        let root = match std::env::var_os("CARGO_MANIFEST_DIR") {
            Some(root) => PathBuf::from(root),
            None => PathBuf::new(),
        };
        self.src = root.join(&self.src);
        for path in &mut self.extra_sources {
            *path = root.join(&*path);
        }
        for path in &mut self.include {
            *path = root.join(&*path);
        }
        match self.run(&Env::from_cargo()) {
            Ok(lines) => {
                for line in &lines {
                    println!("{}", *line);
                }
            }
            Err(message) => {
                eprintln!("{message}");
                std::process::exit(1);
            }
        }
    }

    /// Compiles and archives; the `cargo:` lines to print, or the message
    /// that says what went wrong.
    ///
    /// # Errors
    /// No compiler or archiver, a compiler without C++17, or a compile error.
    pub fn run(&self, env: &Env) -> Result<Vec<String>, String> {
        let mut lines = vec![format!("cargo:rerun-if-changed={}", self.src.display())];
        for path in &self.extra_sources {
            lines.push(format!("cargo:rerun-if-changed={}", path.display()));
        }
        for path in &self.include {
            lines.push(format!("cargo:rerun-if-changed={}", path.display()));
        }
        // Cargo sets `CARGO_CFG_*` itself, and `PATH` changes too often to matter.
        let mut names = Vec::new();
        let read: &[&str] = &VARS;
        for name in read {
            if !same(name, "PATH") && !name.as_bytes().starts_with(b"CARGO_") {
                names.push(String::from(*name));
            }
        }
        target_vars("CXX", &env.target, &mut names);
        target_vars("AR", &env.target, &mut names);
        for name in &names {
            lines.push(format!("cargo:rerun-if-env-changed={}", name.as_str()));
        }

        let compiler = check!(find_compiler(env));
        let kind = if compiler.msvc {
            Compiler::Msvc
        } else if is_clang(&compiler) {
            Compiler::Clang
        } else {
            Compiler::Gcc
        };
        let units = check!(self.plan(env, kind));
        let objects = check!(compile(&compiler, &self.flags(&compiler, env), &units, env));
        let archiver = check!(find_archiver(env));
        check!(archive(&archiver, &env.out_dir, &self.name, &objects));

        lines.push(format!("cargo:rustc-link-search=native={}", env.out_dir.display()));
        lines.push(format!("cargo:rustc-link-lib=static={}", self.name));
        if let Some(stdlib) = cxx_stdlib(env) {
            lines.push(format!("cargo:rustc-link-lib={stdlib}"));
        }
        Ok(lines)
    }

    /// The flags every unit is compiled with (the optimisation level apart).
    fn flags(&self, compiler: &Tool, env: &Env) -> Vec<OsString> {
        let (common, include): (&[&str], &str) = if compiler.msvc {
            (&["/nologo", "/std:c++17", "/EHsc", "/MD", "/w"], "/I")
        } else {
            (&["-std=c++17", "-fPIC", "-w"], "-I")
        };
        let mut flags = Vec::new();
        for flag in common {
            flags.push(OsString::from(*flag));
        }
        let mut flag = OsString::from(include);
        flag.push(&self.src);
        flags.push(flag);
        for dir in &self.include {
            let mut flag = OsString::from(include);
            flag.push(dir);
            flags.push(flag);
        }
        if let Some(extra) = env.var("CXXFLAGS") {
            if let Some(extra) = extra.to_str() {
                for flag in &words(extra) {
                    flags.push(OsString::from(*flag));
                }
            }
        }
        flags
    }

    /// Groups the sources into unity units, written to `OUT_DIR`, each with
    /// its optimisation level.
    fn plan(&self, env: &Env, compiler: Compiler) -> Result<Vec<Unit>, String> {
        let mut files = Vec::new();
        if let Err(e) = sources(&self.src, &mut files) {
            return Err(format!("error: cannot read the C++ sources in {}: {e}", self.src.display()));
        }
        let mut hot_opt = if compiler == Compiler::Clang { HOT_OPT_CLANG } else { HOT_OPT };
        if let Some(opt) = env.var("FASTMOOR_CORE_OPT") {
            let levels: &[&str] = &OPT_LEVELS;
            for level in levels {
                if *opt == **level {
                    hot_opt = level;
                }
            }
        }
        // From one to the jobs.
        let mut units = match env.number("FASTMOOR_CORE_UNITS") {
            Some(units) => units,
            None => UNITS,
        };
        if units > env.jobs {
            units = env.jobs;
        }
        if units == 0 {
            units = 1;
        }
        let gcc = compiler == Compiler::Gcc;
        let mut hot = Vec::new();
        let mut cold = Vec::new();
        for file in &files {
            if !same(hot_opt, "0") && is_hot(&self.src, file) {
                hot.push(file.clone());
            } else {
                cold.push(file.clone());
            }
        }
        for file in &self.extra_sources {
            cold.push(file.clone());
        }
        let mut plan = Vec::new();
        if gcc && !hot.is_empty() {
            check!(write_units(&hot, &cold, units, hot_opt, "core", &env.out_dir, &mut plan));
        } else {
            // The cold units take the jobs the hot unit leaves, and at least one.
            let mut cold_units = env.jobs;
            if !hot.is_empty() && cold_units > 0 {
                cold_units -= 1;
            }
            if cold_units == 0 {
                cold_units = 1;
            }
            if units < cold_units {
                cold_units = units;
            }
            check!(write_units(&hot, &[], 1, hot_opt, "hot", &env.out_dir, &mut plan));
            check!(write_units(&[], &cold, cold_units, "0", "cold", &env.out_dir, &mut plan));
        }
        Ok(plan)
    }
}

/// Whether `file` is one of the `HOT` sources under `src`.
fn is_hot(src: &Path, file: &Path) -> bool {
    let Ok(relative) = file.strip_prefix(src) else { return false };
    let hot: &[&str] = &HOT;
    for hot in hot {
        if same_path(relative, Path::new(*hot)) {
            return true;
        }
    }
    false
}

/// The size of a file in bytes, 0 when it cannot be read.
fn size(file: &Path) -> u64 {
    match std::fs::metadata(file) {
        Ok(metadata) => metadata.len(),
        Err(_) => 0,
    }
}

/// Whether two paths are the same, component by component.
fn same_path(a: &Path, b: &Path) -> bool {
    matches!(a.cmp(b), Ordering::Equal)
}

/// `a == b` on `str`, without the comparison impls for references.
fn same(a: &str, b: &str) -> bool {
    *a == *b
}

/// Sorts by key, largest first, and by path where keys are equal: an
/// insertion sort, as the lists are short.
fn sort_largest_first(items: &mut Vec<(u64, PathBuf)>) {
    let mut i = 1;
    while i < items.len() {
        // Item `i` goes after the sorted items before it that come first or
        // tie with it: the sort is stable.
        let mut j = i;
        while j > 0 {
            let (a, b) = (&items[j - 1], &items[i]);
            if a.0 > b.0 || (a.0 == b.0 && !matches!(b.1.cmp(&a.1), Ordering::Less)) {
                break;
            }
            j -= 1;
        }
        if j < i {
            let item = items.remove(i);
            items.insert(j, item);
        }
        i += 1;
    }
}

/// Which kind of compiler: how optimisation levels are chosen per source.
#[derive(Clone, Copy, PartialEq, Eq)]
enum Compiler {
    Gcc,
    Clang,
    Msvc,
}

/// One unity unit: a file that includes sources, and its optimisation level.
struct Unit {
    path: PathBuf,
    opt: &'static str,
}

/// Every `.cpp` file under `dir`, sorted.
fn sources(dir: &Path, out: &mut Vec<PathBuf>) -> std::io::Result<()> {
    let mut entries = Vec::new();
    let mut dir_entries = check!(std::fs::read_dir(dir));
    while let Some(entry) = dir_entries.next() {
        entries.push((0, check!(entry).path()));
    }
    sort_largest_first(&mut entries);
    for (_, path) in &entries {
        if path.is_dir() {
            check!(sources(path, out));
        } else if let Some(extension) = path.extension() {
            if *extension == *"cpp" {
                out.push(path.clone());
            }
        }
    }
    Ok(())
}

/// Splits the sources into at most `count` units balanced by size, written
/// to `out_dir` as `{name}{i}.cpp`, compiled at `opt`. A unit includes its
/// share of `hot` first, so that every header they include is compiled at
/// `opt`, then its share of `cold` in a region g++ compiles at -O0. (The
/// units for other compilers hold only one kind.)
fn write_units(hot: &[PathBuf], cold: &[PathBuf], count: usize, opt: &'static str, name: &str, out_dir: &Path, plan: &mut Vec<Unit>) -> Result<(), String> {
    let hot_chunks = chunks(hot, count);
    let cold_chunks = chunks(cold, count);
    let mut i = 0;
    for hot in &hot_chunks {
        let cold = &cold_chunks[i];
        if !hot.is_empty() || !cold.is_empty() {
            let region = !hot.is_empty() && !cold.is_empty();
            let mut text = Vec::new();
            text.extend_from_slice(b"#define FASTMOOR_UNITY_BUILD 1\n");
            for (_, file) in hot {
                include(&mut text, file);
            }
            if region {
                text.extend_from_slice(b"#if defined(__GNUC__) && !defined(__clang__)\n#pragma GCC push_options\n#pragma GCC optimize (\"O0\")\n#endif\n");
            }
            for (_, file) in cold {
                include(&mut text, file);
            }
            if region {
                text.extend_from_slice(b"#if defined(__GNUC__) && !defined(__clang__)\n#pragma GCC pop_options\n#endif\n");
            }
            let path = out_dir.join(format!("{name}{i}.cpp"));
            if let Err(e) = std::fs::write(&path, String::from_utf8_lossy(&text).as_bytes()) {
                return Err(format!("error: cannot write {}: {e}", path.display()));
            }
            plan.push(Unit { path, opt });
        }
        i += 1;
    }
    Ok(())
}

/// Adds `#include "file"` to a unit's text (with `/` for `\\`).
fn include(text: &mut Vec<u8>, file: &Path) {
    text.extend_from_slice(b"#include \"");
    for byte in file.as_os_str().as_encoded_bytes() {
        text.push(if *byte == b'\\' { b'/' } else { *byte });
    }
    text.extend_from_slice(b"\"\n");
}

/// `files` in `count` groups of about equal size, each sorted.
fn chunks(files: &[PathBuf], count: usize) -> Vec<Vec<(u64, PathBuf)>> {
    let mut sized = Vec::new();
    for file in files {
        sized.push((size(file), file.clone()));
    }
    sort_largest_first(&mut sized);
    // Each source into the group with the fewest bytes so far.
    let mut chunks: Vec<Vec<(u64, PathBuf)>> = Vec::new();
    while chunks.len() < count || chunks.is_empty() {
        chunks.push(Vec::new());
    }
    for (size, file) in &sized {
        let mut lightest = 0;
        let mut lightest_load = u64::MAX;
        let mut i = 0;
        for chunk in &chunks {
            let mut load = 0;
            for (size, _) in chunk {
                load += *size;
            }
            if load < lightest_load {
                lightest = i;
                lightest_load = load;
            }
            i += 1;
        }
        chunks[lightest].push((*size, file.clone()));
    }
    // Each in path order.
    for chunk in &mut chunks {
        for (size, _) in chunk.iter_mut() {
            *size = 0;
        }
        sort_largest_first(chunk);
    }
    chunks
}

/// The help line shared by the messages about the compiler.
const HELP_INSTALL: &str = "help: install g++ or clang++ (for example `apt install g++`, `dnf install gcc-c++`, \
                            or `xcode-select --install` on macOS), or set CXX to the path of a C++17 compiler";

/// "`a`, `b`": the names that were looked for.
fn tried(candidates: &[&str]) -> String {
    let mut text = String::new();
    for candidate in candidates {
        if !text.is_empty() {
            text.push_str(", ");
        }
        text.push_str("`");
        text.push_str(candidate);
        text.push_str("`");
    }
    text
}

/// Whether `program` names a path rather than a command to look up on `PATH`.
fn is_path(program: &str) -> bool {
    for byte in program.as_bytes() {
        if std::path::is_separator(*byte as char) {
            return true;
        }
    }
    false
}

/// A tool from a variable's value: a command, optionally with arguments.
fn tool_from(env: &Env, value: &OsStr) -> Option<Tool> {
    let text = lossy(value);
    let words = words(&text);
    let Some((program, rest)) = words.split_first() else { return None };
    let Some(path) = find_program(env, program) else { return None };
    let mut args = Vec::new();
    for arg in rest {
        args.push(OsString::from(*arg));
    }
    Some(tool(path, args))
}

/// Finds the C++ compiler: `CXX_<target>` or `CXX` when set, else the first of
/// the usual names on `PATH`.
fn find_compiler(env: &Env) -> Result<Tool, String> {
    let mut names = Vec::new();
    target_vars("CXX", &env.target, &mut names);
    names.push(String::from("CXX"));
    for name in &names {
        let name = name.as_str();
        let Some(value) = env.var(name) else { continue };
        // A path with spaces (`C:\Program Files\...`) is one program.
        if Path::new(value).is_file() {
            return Ok(tool(PathBuf::from(value), Vec::new()));
        }
        if let Some(tool) = tool_from(env, value) {
            return Ok(tool);
        }
        let text = lossy(value);
        let words = words(&text);
        let program = match words.split_first() {
            Some((program, _)) => *program,
            None => "",
        };
        return Err(format!(
            "error: no C++ compiler found: {name} is set to `{text}`, and `{program}` {}\n\
             help: set {name} to a C++17 compiler (g++ or clang++), or unset it to use c++, g++ or clang++ from PATH",
            if is_path(program) { "does not exist" } else { "is not on PATH" },
        ));
    }
    let candidates: &[&str] = if env.is_msvc() { &["cl"] } else { &["c++", "g++", "clang++"] };
    for candidate in candidates {
        if let Some(path) = find_program(env, candidate) {
            return Ok(tool(path, Vec::new()));
        }
    }
    Err(format!(
        "error: no C++ compiler found: building fastmoor compiles its C++17 code generator\n\
         tried: CXX (not set), then {} on PATH (none found)\n\
         {}",
        tried(candidates),
        if env.is_msvc() {
            "help: run cargo from a Visual Studio developer command prompt, so that `cl.exe` is on PATH, \
             or set CXX to the path of `cl.exe` or `clang-cl.exe`"
        } else {
            HELP_INSTALL
        }
    ))
}

/// The compiler's `--version` output (stdout), if it runs.
fn version(compiler: &Tool) -> Option<Vec<u8>> {
    match compiler.command().arg("--version").output() {
        Ok(output) => Some(output.stdout),
        Err(_) => None,
    }
}

/// Whether the compiler is clang (Apple's `c++` is): its `--version`.
fn is_clang(compiler: &Tool) -> bool {
    let Some(version) = version(compiler) else { return false };
    let mut rest = version.as_slice();
    while let Some((_, tail)) = rest.split_first() {
        if rest.starts_with(b"clang") {
            return true;
        }
        rest = tail;
    }
    false
}

fn tool(program: PathBuf, args: Vec<OsString>) -> Tool {
    let msvc = stem_is(&program, &["cl", "clang-cl"]);
    Tool { program, args, msvc }
}

/// Whether the file name of `program`, without extension, is one of `names`
/// (in any case).
fn stem_is(program: &Path, names: &[&str]) -> bool {
    let Some(stem) = program.file_stem() else { return false };
    let stem = stem.as_encoded_bytes();
    for name in names {
        let name = name.as_bytes();
        if stem.len() != name.len() {
            continue;
        }
        let mut i = 0;
        while i < name.len() && (stem[i] == name[i] || (matches!(stem[i], b'A'..=b'Z') && stem[i] + 32 == name[i])) {
            i += 1;
        }
        if i == name.len() {
            return true;
        }
    }
    false
}

/// `path` if it is a file, else `path` with the platform's executable suffix
/// if that is.
fn executable(path: PathBuf) -> Option<PathBuf> {
    if path.is_file() {
        return Some(path);
    }
    if std::env::consts::EXE_EXTENSION.is_empty() {
        return None;
    }
    let with_suffix = path.with_extension(std::env::consts::EXE_EXTENSION);
    if with_suffix.is_file() {
        Some(with_suffix)
    } else {
        None
    }
}

/// `program` itself when it is a path, else its first match on `PATH`.
fn find_program(env: &Env, program: &str) -> Option<PathBuf> {
    if program.is_empty() {
        return None;
    }
    if is_path(program) {
        return executable(PathBuf::from(program));
    }
    let Some(path) = env.var("PATH") else { return None };
    let mut dirs = std::env::split_paths(path);
    while let Some(dir) = dirs.next() {
        if let Some(path) = executable(dir.join(program)) {
            return Some(path);
        }
    }
    None
}

/// Compiles the units, at most `env.jobs` at once; the object files.
///
/// Each compiler is a child process writing to a log file beside its unit,
/// waited for in order: no threads (see the top of the module). When the
/// jobs are fewer than the units, the next compiler starts when the oldest
/// ends; the units are balanced, so they end in about that order.
fn compile(compiler: &Tool, flags: &[OsString], units: &[Unit], env: &Env) -> Result<Vec<PathBuf>, String> {
    let mut objects = Vec::new();
    let mut running: Vec<Child> = Vec::new();
    let mut ended = 0;
    // The first unit that failed, and how its compiler ended.
    let mut failed = None;
    let mut error = None;
    for unit in units {
        if running.len() >= env.jobs && !running.is_empty() {
            match running.remove(0).wait() {
                Ok(status) => {
                    if !status.success() && matches!(failed, None) {
                        failed = Some((ended, status));
                    }
                    ended += 1;
                }
                Err(e) => {
                    error = Some(cannot_run(compiler, &e));
                    break;
                }
            }
        }
        objects.push(object(&unit.path));
        let cmd = compile_command(compiler, flags, &unit.path, &object(&unit.path), unit.opt);
        match spawn_logged(cmd, &unit.path.with_extension("log")) {
            Ok(Ok(child)) => running.push(child),
            Ok(Err(e)) => {
                error = Some(cannot_run(compiler, &e));
                break;
            }
            Err(message) => {
                error = Some(message);
                break;
            }
        }
    }
    // Every compiler started ends before the build script does.
    for child in &mut running {
        match child.wait() {
            Ok(status) => {
                if !status.success() && matches!(failed, None) {
                    failed = Some((ended, status));
                }
                ended += 1;
            }
            Err(e) => {
                if matches!(error, None) {
                    error = Some(cannot_run(compiler, &e));
                }
            }
        }
    }
    if let Some(message) = error {
        return Err(message);
    }
    if let Some((i, status)) = failed {
        return Err(diagnose(compiler, flags, &objects[i].with_extension("log"), status, env));
    }
    Ok(objects)
}

/// Starts `cmd` with its stdout and stderr both going to the file `log`;
/// `Err` if the log cannot be written.
fn spawn_logged(mut cmd: ManuallyDrop<Command>, log: &Path) -> Result<std::io::Result<Child>, String> {
    let file = match std::fs::File::create(log) {
        Ok(file) => file,
        Err(e) => return Err(format!("error: cannot write {}: {e}", log.display())),
    };
    let stdout = match file.try_clone() {
        Ok(stdout) => stdout,
        Err(e) => return Err(format!("error: cannot write {}: {e}", log.display())),
    };
    let child = cmd.stdin(Stdio::null()).stdout(stdout).stderr(file).spawn();
    // The command is not dropped: close its copies of the log now.
    cmd.stdout(Stdio::null()).stderr(Stdio::null());
    Ok(child)
}

fn object(unit: &Path) -> PathBuf {
    unit.with_extension(if cfg!(windows) { "obj" } else { "o" })
}

fn compile_command(compiler: &Tool, flags: &[OsString], source: &Path, object: &Path, opt: &str) -> ManuallyDrop<Command> {
    let mut cmd = compiler.command();
    if compiler.msvc {
        cmd.arg(if same(opt, "0") { "/Od" } else { "/O2" });
    } else {
        cmd.arg(format!("-O{opt}"));
    }
    for flag in flags {
        cmd.arg(flag);
    }
    if compiler.msvc {
        let mut out = OsString::from("/Fo");
        out.push(object);
        cmd.arg("/c").arg(source).arg(out);
    } else {
        cmd.arg("-c").arg(source).arg("-o").arg(object);
    }
    cmd
}

fn cannot_run(tool: &Tool, e: &std::io::Error) -> String {
    format!("error: cannot run `{}`: {}\n{HELP_INSTALL}", tool.name(), *e)
}

/// The message for a unit that did not compile (its compiler's output in
/// `log`): a compiler without C++17, or an error in the core, with the
/// compiler's first lines of output.
fn diagnose(compiler: &Tool, flags: &[OsString], log: &Path, status: ExitStatus, env: &Env) -> String {
    let probe = env.out_dir.join("cxx17_probe.cpp");
    let probe_text = "#if __cplusplus < 201703L && (!defined(_MSVC_LANG) || _MSVC_LANG < 201703L)\n\
                      #error \"C++17 is not supported\"\n#endif\n\
                      #include <optional>\n#include <string_view>\n\
                      std::optional<std::string_view> fastmoor_probe() { return std::string_view(\"17\"); }\n";
    let probe_output = match std::fs::write(&probe, probe_text) {
        Ok(()) => compile_command(compiler, flags, &probe, &object(&probe), "0").output(),
        Err(e) => Err(e),
    };
    if let Ok(probe_output) = probe_output {
        if !probe_output.status.success() {
            return no_cxx17(compiler, &probe_output, env);
        }
    }
    let text = match std::fs::read(log) {
        Ok(text) => text,
        Err(_) => Vec::new(),
    };
    format!(
        "error: compiling fastmoor's C++ code generator failed; the first errors of `{}`:\n{}\
         the compiler's whole output is in {}\n",
        compiler.name(),
        first_lines(&text, status, 20),
        log.display(),
    )
}

/// The message for a compiler that failed on the C++17 probe.
fn no_cxx17(compiler: &Tool, probe_output: &Output, env: &Env) -> String {
    // The first line of `--version`, as in "g++ (GCC) 12.2.0".
    let mut version = String::new();
    if let Some(stdout) = version_of(compiler) {
        version = format!(" ({})", String::from_utf8_lossy(trim(first_line(&stdout))));
    }
    let mut with_flags = String::new();
    if let Some(flags) = env.var("CXXFLAGS") {
        with_flags = format!(" with CXXFLAGS `{}`", lossy(flags));
    }
    format!(
        "error: the C++ compiler `{}`{version}{with_flags} does not support C++17, which fastmoor's code generator is written in\n\
         its output on a C++17 test file:\n{}\
         help: install a newer g++ (8 or later) or clang++ (7 or later), or set CXX to one",
        compiler.name(),
        first_lines(&output_text(probe_output), probe_output.status, 12),
    )
}

/// `--version`'s stdout, when there is any.
fn version_of(compiler: &Tool) -> Option<Vec<u8>> {
    match version(compiler) {
        Some(stdout) if !stdout.is_empty() => Some(stdout),
        _ => None,
    }
}

/// `text` up to its first line break (without a `\r` before it).
fn first_line(text: &[u8]) -> &[u8] {
    let mut end = 0;
    while end < text.len() && text[end] != b'\n' {
        end += 1;
    }
    let line = text.split_at(end).0;
    match line {
        [rest @ .., b'\r'] => rest,
        _ => line,
    }
}

/// A command's output: stderr, then stdout.
fn output_text(output: &Output) -> Vec<u8> {
    let mut text = output.stderr.clone();
    text.push(b'\n');
    text.extend_from_slice(&output.stdout);
    text
}

/// The first `n` lines of a command's output that are not blank, indented.
fn first_lines(output: &[u8], status: ExitStatus, n: usize) -> String {
    let mut text = Vec::new();
    let mut count = 0;
    let mut rest = output;
    while !rest.is_empty() {
        let line = first_line(rest);
        let next = if line.len() < rest.len() && rest[line.len()] == b'\r' { line.len() + 2 } else { line.len() + 1 };
        rest = if next < rest.len() { rest.split_at(next).1 } else { &[] };
        if trim(line).is_empty() {
            continue;
        }
        count += 1;
        if count <= n {
            text.extend_from_slice(b"    ");
            text.extend_from_slice(line);
            text.push(b'\n');
        }
    }
    let mut text = String::from_utf8_lossy(&text).into_owned();
    if count > n {
        text.push_str(&format!("    ... ({} more lines)\n", count - n));
    }
    if count == 0 {
        text.push_str(&format!("    (no output; {status})\n"));
    }
    text
}

/// Finds the archiver: `AR_<target>` or `AR` when set, else `ar` or `llvm-ar`
/// on `PATH` (`lib.exe` for MSVC).
fn find_archiver(env: &Env) -> Result<Tool, String> {
    let mut names = Vec::new();
    target_vars("AR", &env.target, &mut names);
    names.push(String::from("AR"));
    for name in &names {
        let name = name.as_str();
        let Some(value) = env.var(name) else { continue };
        return match tool_from(env, value) {
            Some(mut tool) => {
                tool.msvc = stem_is(&tool.program, &["lib", "llvm-lib"]);
                Ok(tool)
            }
            None => Err(format!(
                "error: no archiver found: {name} is set to `{}`, which cannot be found\n\
                 help: set {name} to `ar` or `llvm-ar`, or unset it",
                lossy(value),
            )),
        };
    }
    let candidates: &[&str] = if env.is_msvc() { &["lib", "llvm-lib"] } else { &["ar", "llvm-ar"] };
    for candidate in candidates {
        if let Some(path) = find_program(env, candidate) {
            return Ok(Tool { msvc: stem_is(&path, &["lib", "llvm-lib"]), program: path, args: Vec::new() });
        }
    }
    Err(format!(
        "error: no archiver found to collect fastmoor's compiled C++ code generator\n\
         tried: AR (not set), then {} on PATH (none found)\n\
         help: install binutils (which provides `ar`) or LLVM, or set AR to an archiver",
        tried(candidates),
    ))
}

/// Writes the objects into the static library `name` in `out_dir`.
fn archive(archiver: &Tool, out_dir: &Path, name: &str, objects: &[PathBuf]) -> Result<(), String> {
    let mut cmd = archiver.command();
    let lib = if archiver.msvc {
        let lib = out_dir.join(format!("{name}.lib"));
        let mut out = OsString::from("/OUT:");
        out.push(&lib);
        cmd.arg("/nologo").arg(out);
        lib
    } else {
        let lib = out_dir.join(format!("lib{name}.a"));
        cmd.arg("crs").arg(&lib);
        lib
    };
    // `ar` adds to an existing archive: start from nothing.
    let _ = std::fs::remove_file(&lib);
    for object in objects {
        cmd.arg(object);
    }
    let output = match cmd.output() {
        Ok(output) => output,
        Err(e) => return Err(cannot_run(archiver, &e)),
    };
    if output.status.success() {
        return Ok(());
    }
    Err(format!(
        "error: `{}` failed to write {}:\n{}",
        archiver.name(),
        lib.display(),
        first_lines(&output_text(&output), output.status, 20)
    ))
}

/// The C++ standard library to link: `CXXSTDLIB`, else the platform's.
fn cxx_stdlib(env: &Env) -> Option<String> {
    if let Some(lib) = env.var("CXXSTDLIB") {
        return Some(lossy(lib));
    }
    if env.is_msvc() {
        return None;
    }
    let os = match env.var("CARGO_CFG_TARGET_OS") {
        Some(os) => os.as_encoded_bytes(),
        None => b"",
    };
    Some(String::from(match os {
        b"macos" | b"ios" | b"tvos" | b"watchos" | b"freebsd" | b"openbsd" => "c++",
        b"android" => "c++_shared",
        _ => "stdc++",
    }))
}
