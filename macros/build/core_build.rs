//! Compiles the C++ core into a static library in `OUT_DIR`, for the build
//! scripts that include this module (`macros/build.rs`,
//! `fastmoor-expand/build.rs`), with the standard library only.
//!
//! `CoreBuild::build` reads cargo's environment, compiles, archives and prints
//! the `cargo:` lines that link the library and the C++ standard library.
//! When the build cannot work it prints what went wrong and what to do and
//! exits with status 1: cargo shows that without a backtrace. `run` does the
//! same with an explicit `Env`, so that tests can use fake compilers.
//!
//! The compiler: `CXX_<target>`, then `CXX` (a command, with arguments if any:
//! `ccache g++`), then `c++`, `g++` and `clang++` on `PATH` (`cl` for MSVC
//! targets); `CXXFLAGS` come last. The archiver: `AR_<target>`, `AR`, then
//! `ar` and `llvm-ar` (`lib`, `llvm-lib`). `CXXSTDLIB` names the C++ standard
//! library to link.
//!
//! The plan: g++ compiles the whole core as one unity unit at `-O{HOT_OPT}`,
//! the `HOT` sources first and the rest in a region compiled at -O0 (`#pragma
//! GCC optimize`). clang++ and MSVC, which have no such region, compile the
//! hot sources in a unit of their own beside the rest at -O0. At most cargo's
//! `NUM_JOBS` compilers run at once, as child processes, each writing its
//! output to a log file beside its unit. `FASTMOOR_CORE_UNITS` and
//! `FASTMOOR_CORE_OPT` change the plan for measurements.
//!
//! Every clean build compiles this module before any C++ compiler starts, so
//! it is written to be cheap to compile: loops and `match` rather than
//! iterator adapters, closures and `?`; one element type for every list of
//! paths (`Item`), since each type a `Vec` holds gets its own copy of `Vec`'s
//! code, and one argument type for each generic method (`&OsStr`, `&Path` or
//! `&str` for `Command::arg` and `Path::join`); few statements, since each
//! costs the compiler about as much as the next, and text joined with `cat`
//! where `format!` would only join it; processes, not threads; commands,
//! children and log files never dropped. The measurements behind the plan and
//! that style are in `docs/performance.md` ("How the core is compiled").
#![allow(dead_code)]
// What keeps this module cheap to compile is what these lints rewrite.
#![allow(
    clippy::explicit_counter_loop,
    clippy::format_push_string,
    clippy::manual_find,
    clippy::manual_unwrap_or,
    clippy::manual_unwrap_or_default,
    clippy::question_mark,
    clippy::redundant_pattern_matching,
    clippy::while_let_on_iterator
)]

use std::cmp::Ordering;
use std::ffi::{OsStr, OsString};
use std::mem::ManuallyDrop;
use std::path::{Path, PathBuf};
use std::process::{Child, Command, ExitStatus, Output, Stdio};

/// Sources (relative to the core's source directory) that every macro call
/// spends most of its time in, compiled at `HOT_OPT`. A name that matches no
/// source is ignored. Of the parser, only its cursor (`parse_core.cpp`) is
/// here: the productions at -Og run about 7% fewer instructions on the Debian
/// corpus (`scripts/bench-parser.sh`) but cost about 10% more compile time
/// for the whole core, since g++ at -Og inlines almost nothing and the tree's
/// allocations, not the productions, take most of a parse.
pub const HOT: [&str; 7] = [
    "bridge.cpp",
    "lib.cpp",
    "syntax/token.cpp",
    "syntax/node.cpp",
    "syntax/quote.cpp",
    "syntax/generics.cpp",
    "syntax/parse_core.cpp",
];

/// The optimisation level of the hot sources with g++, as in `-O{HOT_OPT}`.
pub const HOT_OPT: &str = "g";

/// The same for clang++ (whose `-Og` is its -O1), in the hot unit.
pub const HOT_OPT_CLANG: &str = "1";

/// The number of unity units, never more than cargo's `-j`.
pub const UNITS: usize = 1;

/// The levels `FASTMOOR_CORE_OPT` may name (`O0`, `Og`, ..., or without the
/// `O`): every unit at that level, without hot sources or region.
const OPT_LEVELS: [&str; 6] = ["0", "g", "s", "1", "2", "3"];

/// The variables that change what is built, besides `CXX_<target>` and
/// `AR_<target>`: cargo reruns the build script when one changes.
const KNOBS: [&str; 6] = ["CXX", "CXXFLAGS", "AR", "CXXSTDLIB", "FASTMOOR_CORE_OPT", "FASTMOOR_CORE_UNITS"];

/// The lines around the sources g++ compiles at -O0 in a unit with hot ones.
const REGION_START: &[u8] = b"#if defined(__GNUC__) && !defined(__clang__)\n#pragma GCC push_options\n#pragma GCC optimize (\"O0\")\n#endif\n";
const REGION_END: &[u8] = b"#if defined(__GNUC__) && !defined(__clang__)\n#pragma GCC pop_options\n#endif\n";

/// The help line shared by the messages about the compiler.
const HELP_INSTALL: &str = "help: install g++ or clang++ (for example `apt install g++`, `dnf install gcc-c++`, \
                            or `xcode-select --install` on macOS), or set CXX to the path of a C++17 compiler";

/// `?` for this module's `Result`s, without the generic `Try` machinery.
macro_rules! check {
    ($result:expr) => {
        match $result {
            Ok(value) => value,
            Err(e) => return Err(e),
        }
    };
}

/// What to compile: a static library from every `.cpp` file under `src`
/// (which is on the include path), plus extra sources.
pub struct CoreBuild {
    name: String,
    src: PathBuf,
    extra_sources: Vec<Item>,
    include: Vec<Item>,
}

/// What cargo tells a build script.
pub struct Env {
    /// Directory for the units, objects, logs and the library.
    pub out_dir: PathBuf,
    /// The target triple.
    pub target: String,
    /// How many compilers may run at once.
    pub jobs: usize,
    /// Environment variables by name (`PATH`, `CXX`, ...); empty means unset.
    pub vars: Vec<(String, OsString)>,
}

/// A path with a number: a source with its size, or, once shared out, the
/// index of its unit; a unit with its optimisation level; an extra source or
/// include directory. Every list of paths holds these.
struct Item {
    path: PathBuf,
    key: u64,
    opt: &'static str,
}

fn item(path: PathBuf, key: u64, opt: &'static str) -> Item {
    Item { path, key, opt }
}

impl Env {
    /// The environment of a cargo build script.
    pub fn from_cargo() -> Env {
        let target = lossy(&var_os("TARGET"));
        let mut names = Vec::new();
        let cargo: &[&str] = &["PATH", "CARGO_CFG_TARGET_ENV", "CARGO_CFG_TARGET_OS"];
        for name in cargo {
            names.push(String::from(*name));
        }
        knob_names(&target, "", &mut names);
        let mut vars = Vec::new();
        for name in &names {
            vars.push((name.clone(), var_os(name)));
        }
        let jobs = match number(&var_os("NUM_JOBS")) {
            Some(jobs) => jobs,
            None => 1,
        };
        Env { out_dir: PathBuf::from(var_os("OUT_DIR")), target, jobs, vars }
    }

    fn var(&self, name: &str) -> Option<&OsStr> {
        for (n, value) in &self.vars {
            if *n.as_str() == *name && !value.is_empty() {
                return Some(value);
            }
        }
        None
    }

    fn is(&self, name: &str, value: &str) -> bool {
        match self.var(name) {
            Some(v) => *v == *value,
            None => false,
        }
    }
}

fn var_os(name: &str) -> OsString {
    match std::env::var_os(name) {
        Some(value) => value,
        None => OsString::new(),
    }
}

/// `KNOBS` and the per-target names of the tools, in both spellings, each
/// after `prefix`.
fn knob_names(target: &str, prefix: &str, names: &mut Vec<String>) {
    let knobs: &[&str] = &KNOBS;
    for name in knobs {
        names.push(cat(&[prefix, name]));
    }
    target_names(prefix, "CXX", target, names);
    target_names(prefix, "AR", target, names);
}

/// `NAME_<target>` after `prefix` as written, then with `_` for `-`.
fn target_names(prefix: &str, name: &str, target: &str, names: &mut Vec<String>) {
    if !target.is_empty() {
        let mut bytes = cat(&[prefix, name, "_"]).into_bytes();
        for byte in target.as_bytes() {
            bytes.push(if *byte == b'-' { b'_' } else { *byte });
        }
        names.push(cat(&[prefix, name, "_", target]));
        names.push(String::from_utf8_lossy(&bytes).into_owned());
    }
}

/// A decimal number, with blanks around it; `None` past nine digits.
fn number(text: &OsStr) -> Option<usize> {
    let digits = trim(text.as_encoded_bytes());
    if digits.is_empty() || digits.len() > 9 {
        return None;
    }
    let mut value = 0;
    for digit in digits {
        if !digit.is_ascii_digit() {
            return None;
        }
        value = value * 10 + (*digit - b'0') as usize;
    }
    Some(value)
}

/// `text` without the ASCII blanks at either end.
fn trim(mut text: &[u8]) -> &[u8] {
    while let [first, rest @ ..] = text {
        if !first.is_ascii_whitespace() {
            break;
        }
        text = rest;
    }
    while let [rest @ .., last] = text {
        if !last.is_ascii_whitespace() {
            break;
        }
        text = rest;
    }
    text
}

fn lossy(text: &OsStr) -> String {
    text.to_string_lossy().into_owned()
}

/// Adds the words of `text`, split at blanks, to `words`.
fn words(text: &str, words: &mut Vec<OsString>) {
    let bytes = text.as_bytes();
    let mut start = 0;
    let mut i = 0;
    while i <= bytes.len() {
        if i == bytes.len() || bytes[i].is_ascii_whitespace() {
            if start < i {
                words.push(OsString::from(text.split_at(i).0.split_at(start).1));
            }
            start = i + 1;
        }
        i += 1;
    }
}

/// A command: the program and the arguments that come with it.
struct Tool {
    program: PathBuf,
    args: Vec<OsString>,
    msvc: bool,
}

impl Tool {
    /// The command, never dropped: `Command`'s drop code would be a large part
    /// of what compiling this module costs; what is left is a few hundred bytes
    /// in a process that ends soon after.
    fn command(&self) -> ManuallyDrop<Command> {
        let mut cmd = ManuallyDrop::new(Command::new(&self.program));
        for arg in &self.args {
            cmd.arg(arg.as_os_str());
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
        self.extra_sources.push(item(file.to_path_buf(), 0, ""));
        self
    }

    /// Adds a directory to the include path.
    #[must_use]
    pub fn include(mut self, dir: &Path) -> CoreBuild {
        self.include.push(item(dir.to_path_buf(), 0, ""));
        self
    }

    /// Builds in cargo's environment and prints the `cargo:` lines; on failure
    /// prints the message and exits with status 1. Relative paths are taken
    /// from the package's directory.
    pub fn build(mut self) {
        let root = PathBuf::from(var_os("CARGO_MANIFEST_DIR"));
        self.src = root.join(self.src.as_path());
        for file in &mut self.extra_sources {
            file.path = root.join(file.path.as_path());
        }
        for dir in &mut self.include {
            dir.path = root.join(dir.path.as_path());
        }
        match self.run(&Env::from_cargo()) {
            Ok(lines) => {
                for line in &lines {
                    println!("{line}");
                }
            }
            Err(message) => {
                eprintln!("{message}");
                std::process::exit(1);
            }
        }
    }

    /// Compiles and archives; the `cargo:` lines to print, or the message that
    /// says what went wrong.
    ///
    /// # Errors
    /// No compiler or archiver, a compiler without C++17, or a compile error.
    pub fn run(&self, env: &Env) -> Result<Vec<String>, String> {
        let mut lines = Vec::new();
        lines.push(line("cargo:rerun-if-changed=", &self.src));
        for file in &self.extra_sources {
            lines.push(line("cargo:rerun-if-changed=", &file.path));
        }
        for dir in &self.include {
            lines.push(line("cargo:rerun-if-changed=", &dir.path));
        }
        knob_names(&env.target, "cargo:rerun-if-env-changed=", &mut lines);

        let msvc = env.is("CARGO_CFG_TARGET_ENV", "msvc");
        let compiler = check!(if msvc {
            find_tool(env, "CXX", &["cl"], NO_COMPILER, HELP_MSVC)
        } else {
            find_tool(env, "CXX", &["c++", "g++", "clang++"], NO_COMPILER, HELP_INSTALL)
        });
        // clang++ (Apple's `c++` is one) and MSVC have no -O0 region.
        let clang = !compiler.msvc && is_clang(&compiler);
        let units = check!(self.plan(env, clang, compiler.msvc));
        let flags = self.flags(&compiler, env);
        check!(compile(&compiler, &flags, &units, env));
        let archiver = check!(if msvc {
            find_tool(env, "AR", &["lib", "llvm-lib"], NO_ARCHIVER, HELP_ARCHIVER)
        } else {
            find_tool(env, "AR", &["ar", "llvm-ar"], NO_ARCHIVER, HELP_ARCHIVER)
        });
        check!(archive(&archiver, &env.out_dir, &self.name, &units));

        lines.push(line("cargo:rustc-link-search=native=", &env.out_dir));
        lines.push(cat(&["cargo:rustc-link-lib=static=", &self.name]));
        if let Some(stdlib) = cxx_stdlib(env) {
            lines.push(cat(&["cargo:rustc-link-lib=", &stdlib]));
        }
        Ok(lines)
    }

    /// The flags of every unit but the optimisation level.
    fn flags(&self, compiler: &Tool, env: &Env) -> Vec<OsString> {
        // The core neither throws nor asks for types at run time, and no
        // unwinding passes through it (an internal error returns through a
        // jump to the entry, a Rust panic never enters C++ frames): without
        // unwind tables and type information it compiles faster and smaller.
        let (common, include): (&[&str], &str) = if compiler.msvc {
            (&["/nologo", "/std:c++17", "/EHs-c-", "/D_HAS_EXCEPTIONS=0", "/GR-", "/MD", "/w"], "/I")
        } else {
            // `-w`: warnings are of no use to someone building the crate and
            // would bury the errors; the CMake build has `-Werror`.
            (&["-std=c++17", "-fPIC", "-fno-exceptions", "-fno-rtti", "-fno-asynchronous-unwind-tables", "-w"], "-I")
        };
        let mut flags = Vec::new();
        for flag in common {
            flags.push(OsString::from(*flag));
        }
        let mut flag = OsString::from(include);
        flag.push(self.src.as_os_str());
        flags.push(flag);
        for dir in &self.include {
            let mut flag = OsString::from(include);
            flag.push(dir.path.as_os_str());
            flags.push(flag);
        }
        if let Some(extra) = env.var("CXXFLAGS") {
            if let Some(extra) = extra.to_str() {
                words(extra, &mut flags);
            }
        }
        flags
    }

    /// Groups the sources into unity units written to `OUT_DIR`, each with its
    /// optimisation level.
    fn plan(&self, env: &Env, clang: bool, msvc: bool) -> Result<Vec<Item>, String> {
        let forced = forced_opt(env);
        let mut hot = Vec::new();
        let mut cold = Vec::new();
        if let Err(e) = sources(&self.src, &self.src, matches!(forced, None), &mut hot, &mut cold) {
            return Err(format!("error: cannot read the C++ sources in {}: {e}", self.src.display()));
        }
        for file in &self.extra_sources {
            cold.push(item(file.path.clone(), 0, ""));
        }
        let units = match env.var("FASTMOOR_CORE_UNITS") {
            Some(units) => number(units),
            None => None,
        };
        let units = clamp(
            match units {
                Some(units) => units,
                None => UNITS,
            },
            env.jobs,
        );
        let out = &env.out_dir;
        let mut plan = Vec::new();
        if let Some(opt) = forced {
            check!(write_units(&[], &cold, units, opt, "core", out, &mut plan));
        } else if !clang && !msvc && !hot.is_empty() {
            check!(write_units(&hot, &cold, units, HOT_OPT, "core", out, &mut plan));
        } else {
            // The cold units take the jobs the hot unit leaves, at least one.
            let free = if hot.is_empty() || env.jobs == 0 { env.jobs } else { env.jobs - 1 };
            let hot_opt = if clang { HOT_OPT_CLANG } else { HOT_OPT };
            check!(write_units(&hot, &[], 1, hot_opt, "hot", out, &mut plan));
            check!(write_units(&[], &cold, clamp(units, free), "0", "cold", out, &mut plan));
        }
        Ok(plan)
    }
}

/// The messages for a tool that is not set and not on `PATH`.
const NO_COMPILER: &str = "error: no C++ compiler found: building fastmoor compiles its C++17 code generator";
const NO_ARCHIVER: &str = "error: no archiver found to collect fastmoor's compiled C++ code generator";
const HELP_MSVC: &str = "help: run cargo from a Visual Studio developer command prompt, so that `cl.exe` is on PATH, \
                         or set CXX to the path of `cl.exe` or `clang-cl.exe`";
const HELP_ARCHIVER: &str = "help: install binutils (which provides `ar`) or LLVM, or set AR to an archiver";

/// A `cargo:` line naming a path.
fn line(prefix: &str, path: &Path) -> String {
    format!("{prefix}{}", path.display())
}

/// The texts one after the other: a `format!` of text alone, at less cost.
fn cat(parts: &[&str]) -> String {
    let mut text = String::new();
    for part in parts {
        text.push_str(part);
    }
    text
}

fn cannot_write(path: &Path, e: &std::io::Error) -> String {
    format!("error: cannot write {}: {e}", path.display())
}

/// `n`, but at most `limit` and at least 1.
fn clamp(n: usize, limit: usize) -> usize {
    let n = if n > limit { limit } else { n };
    if n == 0 {
        1
    } else {
        n
    }
}

/// The level `FASTMOOR_CORE_OPT` asks for (`O` or `-O` before it optional),
/// if it names one.
fn forced_opt(env: &Env) -> Option<&'static str> {
    let value = match env.var("FASTMOOR_CORE_OPT") {
        Some(value) => trim(value.as_encoded_bytes()),
        None => return None,
    };
    let level = match value {
        [b'-', b'O', rest @ ..] | [b'O', rest @ ..] => rest,
        _ => value,
    };
    let levels: &[&str] = &OPT_LEVELS;
    for known in levels {
        if *level == *known.as_bytes() {
            return Some(known);
        }
    }
    None
}

/// Every `.cpp` file under `dir`, in path order: into `hot` if `with_hot` and
/// it is one of the `HOT` sources under `src`, else into `cold`.
fn sources(dir: &Path, src: &Path, with_hot: bool, hot: &mut Vec<Item>, cold: &mut Vec<Item>) -> std::io::Result<()> {
    let mut entries = Vec::new();
    let mut dir_entries = check!(std::fs::read_dir(dir));
    while let Some(entry) = dir_entries.next() {
        entries.push(item(check!(entry).path(), 0, ""));
    }
    sort(&mut entries, false);
    for entry in &entries {
        let path = &entry.path;
        if path.is_dir() {
            check!(sources(path, src, with_hot, hot, cold));
        } else if let Some(extension) = path.extension() {
            if *extension == *"cpp" {
                let hot_file = with_hot && is_hot(src, path);
                (if hot_file { &mut *hot } else { &mut *cold }).push(item(path.clone(), 0, ""));
            }
        }
    }
    Ok(())
}

/// Whether `file` is one of the `HOT` sources under `src`.
fn is_hot(src: &Path, file: &Path) -> bool {
    let hot: &[&str] = &HOT;
    for hot in hot {
        if matches!(file.cmp(&src.join(*hot)), Ordering::Equal) {
            return true;
        }
    }
    false
}

/// Sorts by `key`, largest first, then by path (by path alone without
/// `by_key`): an insertion sort (the lists are short, and `sort` would be
/// compiled into the build script).
fn sort(items: &mut [Item], by_key: bool) {
    let mut i = 1;
    while i < items.len() {
        let mut j = i;
        while j > 0 {
            let (a, b) = (&items[j - 1], &items[j]);
            let before = if by_key && a.key != b.key { a.key < b.key } else { matches!(b.path.cmp(&a.path), Ordering::Less) };
            if !before {
                break;
            }
            items.swap(j - 1, j);
            j -= 1;
        }
        i += 1;
    }
}

/// Splits the sources into at most `count` units of about equal size, written
/// to `out_dir` as `{name}{i}.cpp` and compiled at `opt`. A unit includes its
/// share of `hot` first, so that the headers are compiled at `opt`, then its
/// share of `cold`, in a region g++ compiles at -O0 when there are hot ones.
fn write_units(hot: &[Item], cold: &[Item], count: usize, opt: &'static str, name: &str, out_dir: &Path, plan: &mut Vec<Item>) -> Result<(), String> {
    // Units without hot sources (the other compilers', or when a level is
    // forced) have no region; those of g++'s plan all do.
    let with_region = !hot.is_empty();
    let hot = shares(hot, count);
    let cold = shares(cold, count);
    // A unit past the number of sources is empty.
    let mut unit = 0;
    while unit < count && unit < hot.len() + cold.len() {
        let mut text = Vec::new();
        let mut cold_text = Vec::new();
        let has_hot = include(&mut text, &hot, unit as u64);
        let has_cold = include(&mut cold_text, &cold, unit as u64);
        if has_hot || has_cold {
            let region = with_region && has_cold;
            if region {
                text.extend_from_slice(REGION_START);
            }
            text.extend_from_slice(&cold_text);
            if region {
                text.extend_from_slice(REGION_END);
            }
            let path = out_dir.join(format!("{name}{unit}.cpp").as_str());
            if let Err(e) = std::fs::write(path.as_path(), text.as_slice()) {
                return Err(cannot_write(&path, &e));
            }
            plan.push(item(path, 0, opt));
        }
        unit += 1;
    }
    Ok(())
}

/// `#include "file"` (with `/` for `\`) for each of `files` in `unit`;
/// whether there was one.
fn include(text: &mut Vec<u8>, files: &[Item], unit: u64) -> bool {
    let mut any = false;
    for file in files {
        if file.key == unit {
            any = true;
            text.extend_from_slice(b"#include \"");
            for byte in file.path.as_os_str().as_encoded_bytes() {
                text.push(if *byte == b'\\' { b'/' } else { *byte });
            }
            text.extend_from_slice(b"\"\n");
        }
    }
    any
}

/// `files` shared out into `count` units of about equal size, the largest
/// first, each into the unit with the fewest bytes so far: in path order,
/// each with the index of its unit as `key`.
fn shares(files: &[Item], count: usize) -> Vec<Item> {
    let mut sized = Vec::new();
    for file in files {
        let size = match std::fs::metadata(file.path.as_path()) {
            Ok(metadata) => metadata.len(),
            Err(_) => 0,
        };
        sized.push(item(file.path.clone(), size, ""));
    }
    sort(&mut sized, true);
    let mut shared: Vec<Item> = Vec::new();
    for file in &sized {
        // The `k`-th file finds an empty unit among the first `k + 1`: the
        // units after those are never the first with the fewest bytes.
        let mut lightest = 0;
        let mut lightest_load = u64::MAX;
        let mut unit = 0;
        while unit < count as u64 && unit <= shared.len() as u64 {
            let mut load = 0;
            let mut j = 0;
            while j < shared.len() {
                if shared[j].key == unit {
                    load += sized[j].key;
                }
                j += 1;
            }
            if load < lightest_load {
                lightest = unit;
                lightest_load = load;
            }
            unit += 1;
        }
        shared.push(item(file.path.clone(), lightest, ""));
    }
    sort(&mut shared, false);
    shared
}

/// Compiles the units, at most `env.jobs` at once.
///
/// The compilers are waited for in the order started; when the jobs are
/// fewer than the units, the next starts when the oldest ends (the units
/// are balanced, so they end in about that order).
fn compile(compiler: &Tool, flags: &[OsString], units: &[Item], env: &Env) -> Result<(), String> {
    let mut running: Vec<ManuallyDrop<Child>> = Vec::new();
    let mut started = 0;
    let mut ended = 0;
    // The first unit that failed, and how; or why a compiler could not run.
    let mut failed = None;
    let mut error = None;
    loop {
        if started < units.len() && matches!(error, None) && (running.len() < env.jobs || running.is_empty()) {
            let unit = &units[started];
            started += 1;
            let cmd = compile_command(compiler, flags, &unit.path, &object(&unit.path), unit.opt);
            match spawn_logged(cmd, &unit.path.with_extension("log"), compiler) {
                Ok(child) => running.push(child),
                Err(message) => error = Some(message),
            }
        } else if running.is_empty() {
            break;
        } else {
            // Every compiler started ends before the build script does.
            match running.remove(0).wait() {
                Ok(status) => {
                    if !status.success() && matches!(failed, None) {
                        failed = Some((ended, status));
                    }
                }
                Err(e) => {
                    if matches!(error, None) {
                        error = Some(cannot_run(compiler, &e));
                    }
                }
            }
            ended += 1;
        }
    }
    if let Some(message) = error {
        return Err(message);
    }
    if let Some((i, status)) = failed {
        return Err(diagnose(compiler, flags, &units[i].path.with_extension("log"), status, env));
    }
    Ok(())
}

/// Starts `cmd` with its stdout and stderr both going to the file `log`;
/// `Err` if the log cannot be written or the compiler cannot run.
///
/// Neither the child nor the log is ever dropped here, like the commands: a
/// child that has been waited for holds nothing to release, and the drop code
/// of files and children (with its checks of file descriptors) would cost more
/// to compile than the rest of this function.
fn spawn_logged(mut cmd: ManuallyDrop<Command>, log: &Path, compiler: &Tool) -> Result<ManuallyDrop<Child>, String> {
    let file = match std::fs::File::create(log) {
        Ok(file) => ManuallyDrop::new(file),
        Err(e) => return Err(cannot_write(log, &e)),
    };
    let stdout = match file.try_clone() {
        Ok(stdout) => ManuallyDrop::new(stdout),
        Err(e) => return Err(cannot_write(log, &e)),
    };
    let child = ManuallyDrop::new(
        cmd.stdin(Stdio::null())
            .stdout(Stdio::from(ManuallyDrop::into_inner(stdout)))
            .stderr(Stdio::from(ManuallyDrop::into_inner(file)))
            .spawn(),
    );
    // The command is not dropped: close its copies of the log now.
    cmd.stdout(Stdio::null()).stderr(Stdio::null());
    match ManuallyDrop::into_inner(child) {
        Ok(child) => Ok(ManuallyDrop::new(child)),
        Err(e) => Err(cannot_run(compiler, &e)),
    }
}

fn object(unit: &Path) -> PathBuf {
    unit.with_extension(if cfg!(windows) { "obj" } else { "o" })
}

fn compile_command(compiler: &Tool, flags: &[OsString], source: &Path, object: &Path, opt: &str) -> ManuallyDrop<Command> {
    let mut cmd = compiler.command();
    if compiler.msvc {
        cmd.arg(if *opt == *"0" { "/Od" } else { "/O2" });
    } else {
        cmd.arg(cat(&["-O", opt]).as_str());
    }
    for flag in flags {
        cmd.arg(flag.as_os_str());
    }
    if compiler.msvc {
        let mut out = OsString::from("/Fo");
        out.push(object.as_os_str());
        cmd.arg("/c").arg(source.as_os_str()).arg(out.as_os_str());
    } else {
        cmd.arg("-c").arg(source.as_os_str()).arg("-o").arg(object.as_os_str());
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
    let output = match std::fs::write(probe.as_path(), probe_text.as_bytes()) {
        Ok(()) => compile_command(compiler, flags, &probe, &object(&probe), "0").output(),
        Err(e) => Err(e),
    };
    if let Ok(output) = output {
        if !output.status.success() {
            return no_cxx17(compiler, &output, env);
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
fn no_cxx17(compiler: &Tool, probe: &Output, env: &Env) -> String {
    // The first line of `--version`, as in "g++ (GCC) 12.2.0".
    let version = version(compiler);
    let line = trim(first_line(&version));
    let version = if line.is_empty() { String::new() } else { format!(" ({})", String::from_utf8_lossy(line)) };
    let with_flags = match env.var("CXXFLAGS") {
        Some(flags) => cat(&[" with CXXFLAGS `", &lossy(flags), "`"]),
        None => String::new(),
    };
    let mut output = probe.stderr.clone();
    output.push(b'\n');
    output.extend_from_slice(&probe.stdout);
    format!(
        "error: the C++ compiler `{}`{version}{with_flags} does not support C++17, which fastmoor's code generator is written in\n\
         its output on a C++17 test file:\n{}\
         help: install a newer g++ (8 or later) or clang++ (7 or later), or set CXX to one",
        compiler.name(),
        first_lines(&output, probe.status, 12),
    )
}

/// The compiler's `--version` output (stdout), empty if it does not run.
fn version(compiler: &Tool) -> Vec<u8> {
    match compiler.command().arg("--version").output() {
        Ok(output) => output.stdout,
        Err(_) => Vec::new(),
    }
}

/// Whether the compiler is clang: its `--version`.
fn is_clang(compiler: &Tool) -> bool {
    let version = version(compiler);
    let mut rest = version.as_slice();
    while let Some((_, tail)) = rest.split_first() {
        if rest.starts_with(b"clang") {
            return true;
        }
        rest = tail;
    }
    false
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

/// The first `n` lines of a command's output that are not blank, indented.
fn first_lines(output: &[u8], status: ExitStatus, n: usize) -> String {
    let mut lines = Vec::new();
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
            lines.extend_from_slice(b"    ");
            lines.extend_from_slice(line);
            lines.push(b'\n');
        }
    }
    let mut text = String::from_utf8_lossy(&lines).into_owned();
    if count > n {
        text.push_str(&format!("    ... ({} more lines)\n", count - n));
    }
    if count == 0 {
        text.push_str(&format!("    (no output; {status})\n"));
    }
    text
}

/// `program` itself when it is a path, else its first match on `PATH`.
fn find_program(env: &Env, program: &OsStr) -> Option<PathBuf> {
    if program.is_empty() {
        return None;
    }
    if is_path(program) {
        return executable(PathBuf::from(program));
    }
    let Some(path) = env.var("PATH") else { return None };
    for dir in std::env::split_paths(path) {
        if let Some(path) = executable(dir.join(Path::new(program))) {
            return Some(path);
        }
    }
    None
}

/// Whether `program` names a path rather than a command to look up on `PATH`.
fn is_path(program: &OsStr) -> bool {
    for byte in program.as_encoded_bytes() {
        if std::path::is_separator(*byte as char) {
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
    let suffix = std::env::consts::EXE_EXTENSION;
    if !suffix.is_empty() && path.with_extension(suffix).is_file() {
        return Some(path.with_extension(suffix));
    }
    None
}

/// A tool from a variable's value: a command, with arguments if any (a path
/// with spaces, `C:\Program Files\...`, is one program); else the program
/// that cannot be found.
fn tool_from(env: &Env, value: &OsStr) -> Result<Tool, String> {
    if Path::new(value).is_file() {
        return Ok(tool(PathBuf::from(value), Vec::new()));
    }
    let mut args = Vec::new();
    words(&lossy(value), &mut args);
    if args.is_empty() {
        return Err(String::new());
    }
    let program = args.remove(0);
    match find_program(env, &program) {
        Some(path) => Ok(tool(path, args)),
        None => Err(lossy(&program)),
    }
}

fn tool(program: PathBuf, args: Vec<OsString>) -> Tool {
    let msvc = stem_is(&program, &["cl", "clang-cl", "lib", "llvm-lib"]);
    Tool { program, args, msvc }
}

/// Whether the file name of `program`, without extension, is one of `names`
/// in any case.
fn stem_is(program: &Path, names: &[&str]) -> bool {
    let Some(stem) = program.file_stem() else { return false };
    let stem = stem.to_ascii_lowercase();
    for name in names {
        if *stem == **name {
            return true;
        }
    }
    false
}

/// The tool that `NAME_<target>` or `NAME` names, else the first of
/// `candidates` on `PATH`; `Err` when a variable names nothing that can run,
/// or when none is set and none of `candidates` is found (`missing` and
/// `help` say so).
fn find_tool(env: &Env, name: &str, candidates: &[&str], missing: &str, help: &str) -> Result<Tool, String> {
    let mut names = Vec::new();
    target_names("", name, &env.target, &mut names);
    names.push(String::from(name));
    for var in &names {
        let Some(value) = env.var(var) else { continue };
        let program = match tool_from(env, value) {
            Ok(tool) => return Ok(tool),
            Err(program) => program,
        };
        let text = lossy(value);
        return Err(if name == "CXX" {
            format!(
                "error: no C++ compiler found: {var} is set to `{text}`, and `{program}` {}\n\
                 help: set {var} to a C++17 compiler (g++ or clang++), or unset it to use c++, g++ or clang++ from PATH",
                if is_path(OsStr::new(program.as_str())) { "does not exist" } else { "is not on PATH" },
            )
        } else {
            cat(&[
                "error: no archiver found: ", var, " is set to `", &text, "`, which cannot be found\n",
                "help: set ", var, " to `ar` or `llvm-ar`, or unset it",
            ])
        });
    }
    // "`a`, `b`": the names that were looked for.
    let mut tried = String::new();
    for candidate in candidates {
        if let Some(path) = find_program(env, OsStr::new(*candidate)) {
            return Ok(tool(path, Vec::new()));
        }
        if !tried.is_empty() {
            tried.push_str(", ");
        }
        tried.push('`');
        tried.push_str(candidate);
        tried.push('`');
    }
    Err(cat(&[missing, "\ntried: ", name, " (not set), then ", &tried, " on PATH (none found)\n", help]))
}

/// Writes the objects of the units into the static library `name` in
/// `out_dir`.
fn archive(archiver: &Tool, out_dir: &Path, name: &str, units: &[Item]) -> Result<(), String> {
    let mut cmd = archiver.command();
    let lib = if archiver.msvc {
        let lib = out_dir.join(cat(&[name, ".lib"]).as_str());
        let mut out = OsString::from("/OUT:");
        out.push(lib.as_os_str());
        cmd.arg("/nologo").arg(out.as_os_str());
        lib
    } else {
        let lib = out_dir.join(cat(&["lib", name, ".a"]).as_str());
        cmd.arg("crs").arg(lib.as_os_str());
        lib
    };
    // `ar` adds to an existing archive: start from nothing.
    let _ = std::fs::remove_file(lib.as_path());
    for unit in units {
        cmd.arg(object(&unit.path).as_os_str());
    }
    let output = match cmd.output() {
        Ok(output) => output,
        Err(e) => return Err(cannot_run(archiver, &e)),
    };
    if output.status.success() {
        return Ok(());
    }
    let mut text = output.stderr;
    text.push(b'\n');
    text.extend_from_slice(&output.stdout);
    Err(format!("error: `{}` failed to write {}:\n{}", archiver.name(), lib.display(), first_lines(&text, output.status, 20)))
}

/// The C++ standard library to link: `CXXSTDLIB`, else the platform's.
fn cxx_stdlib(env: &Env) -> Option<String> {
    if let Some(lib) = env.var("CXXSTDLIB") {
        return Some(lossy(lib));
    }
    if env.is("CARGO_CFG_TARGET_ENV", "msvc") {
        return None;
    }
    let os = match env.var("CARGO_CFG_TARGET_OS") {
        Some(os) => os,
        None => OsStr::new(""),
    };
    let libcxx: &[&str] = &["macos", "ios", "tvos", "watchos", "freebsd", "openbsd"];
    for name in libcxx {
        if *os == **name {
            return Some(String::from("c++"));
        }
    }
    Some(String::from(if *os == *"android" { "c++_shared" } else { "stdc++" }))
}
