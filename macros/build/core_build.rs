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
//!   this code (clang++ 5x and 6x). `-Og` gives the run time of -O1 at about
//!   the compile time of -O0, so the unit is compiled at `-Og` (`HOT_OPT`)
//!   with the hot sources first and the rest in a region g++ compiles at
//!   -O0 (`#pragma GCC optimize`). The headers, included first by the hot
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
//!   is bounded.
//! - `-w`: warnings are of no use to someone building the crate, and would
//!   bury the errors if compiling fails. The project's own `cmake` build
//!   compiles the core with `-Wall -Wextra -Wpedantic -Werror`.
//! - No debug information (`-g` doubles the object size and adds 20% to the
//!   compile time); panics never cross into C++ code, and the core is
//!   debugged with the `cmake` build.
#![allow(dead_code)]

use std::ffi::{OsStr, OsString};
use std::fmt::Write as _;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;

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
        let target = std::env::var("TARGET").unwrap_or_default();
        let mut vars = Vec::new();
        let mut names: Vec<String> = VARS.iter().map(|v| (*v).to_string()).collect();
        names.extend(target_vars("CXX", &target));
        names.extend(target_vars("AR", &target));
        for name in names {
            if let Some(value) = std::env::var_os(&name) {
                vars.push((name, value));
            }
        }
        Env {
            out_dir: PathBuf::from(std::env::var_os("OUT_DIR").unwrap_or_default()),
            target,
            jobs: std::env::var("NUM_JOBS").ok().and_then(|j| j.parse().ok()).unwrap_or(1),
            vars,
        }
    }

    fn var(&self, name: &str) -> Option<&OsStr> {
        self.vars.iter().find(|(n, _)| n == name).map(|(_, v)| v.as_os_str()).filter(|v| !v.is_empty())
    }

    fn number(&self, name: &str) -> Option<usize> {
        self.var(name)?.to_str()?.trim().parse().ok()
    }

    fn is_msvc(&self) -> bool {
        self.var("CARGO_CFG_TARGET_ENV") == Some(OsStr::new("msvc"))
    }
}

/// `NAME_<target>` in both spellings cargo users write it in.
fn target_vars(name: &str, target: &str) -> Vec<String> {
    if target.is_empty() {
        return Vec::new();
    }
    vec![format!("{name}_{target}"), format!("{name}_{}", target.replace('-', "_"))]
}

/// A command: the program and the arguments that come with it.
struct Tool {
    program: PathBuf,
    args: Vec<OsString>,
    msvc: bool,
}

impl Tool {
    fn command(&self) -> Command {
        let mut cmd = Command::new(&self.program);
        cmd.args(&self.args);
        cmd
    }

    fn name(&self) -> String {
        self.program.display().to_string()
    }
}

impl CoreBuild {
    /// Compiles every `.cpp` under `src` into the library `name`.
    pub fn new(name: &str, src: impl Into<PathBuf>) -> CoreBuild {
        CoreBuild { name: name.to_string(), src: src.into(), extra_sources: Vec::new(), include: Vec::new() }
    }

    /// Compiles `file` into the library too (at -O0).
    #[must_use]
    pub fn extra_source(mut self, file: impl Into<PathBuf>) -> CoreBuild {
        self.extra_sources.push(file.into());
        self
    }

    /// Adds a directory to the include path.
    #[must_use]
    pub fn include(mut self, dir: impl Into<PathBuf>) -> CoreBuild {
        self.include.push(dir.into());
        self
    }

    /// Builds in cargo's environment and prints the `cargo:` lines; on failure
    /// prints the message and exits with status 1. Relative paths are taken
    /// from the package's directory.
    pub fn build(mut self) {
        let root = PathBuf::from(std::env::var_os("CARGO_MANIFEST_DIR").unwrap_or_default());
        self.src = root.join(&self.src);
        for path in self.extra_sources.iter_mut().chain(self.include.iter_mut()) {
            *path = root.join(&*path);
        }
        match self.run(&Env::from_cargo()) {
            Ok(lines) => {
                for line in lines {
                    println!("{line}");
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
        for path in self.extra_sources.iter().chain(&self.include) {
            lines.push(format!("cargo:rerun-if-changed={}", path.display()));
        }
        // Cargo sets `CARGO_CFG_*` itself, and `PATH` changes too often to matter.
        let mut names: Vec<String> =
            VARS.iter().filter(|v| **v != "PATH" && !v.starts_with("CARGO_")).map(|v| (*v).to_string()).collect();
        names.extend(target_vars("CXX", &env.target));
        names.extend(target_vars("AR", &env.target));
        for name in names {
            lines.push(format!("cargo:rerun-if-env-changed={name}"));
        }

        let compiler = find_compiler(env)?;
        let kind = if compiler.msvc {
            Compiler::Msvc
        } else if is_clang(&compiler) {
            Compiler::Clang
        } else {
            Compiler::Gcc
        };
        let units = self.plan(env, kind)?;
        let objects = compile(&compiler, &self.flags(&compiler, env), &units, env)?;
        let archiver = find_archiver(env)?;
        archive(&archiver, &env.out_dir, &self.name, &objects)?;

        lines.push(format!("cargo:rustc-link-search=native={}", env.out_dir.display()));
        lines.push(format!("cargo:rustc-link-lib=static={}", self.name));
        if let Some(stdlib) = cxx_stdlib(env) {
            lines.push(format!("cargo:rustc-link-lib={stdlib}"));
        }
        Ok(lines)
    }

    /// The flags every unit is compiled with (the optimisation level apart).
    fn flags(&self, compiler: &Tool, env: &Env) -> Vec<OsString> {
        let mut flags: Vec<OsString> = Vec::new();
        let dirs = std::iter::once(&self.src).chain(&self.include);
        if compiler.msvc {
            flags.extend(["/nologo", "/std:c++17", "/EHsc", "/MD", "/w"].map(OsString::from));
            flags.extend(dirs.map(|d| OsString::from(format!("/I{}", d.display()))));
        } else {
            flags.extend(["-std=c++17", "-fPIC", "-w"].map(OsString::from));
            flags.extend(dirs.map(|d| OsString::from(format!("-I{}", d.display()))));
        }
        if let Some(extra) = env.var("CXXFLAGS").and_then(OsStr::to_str) {
            flags.extend(extra.split_whitespace().map(OsString::from));
        }
        flags
    }

    /// Groups the sources into unity units, written to `OUT_DIR`, each with
    /// its optimisation level.
    fn plan(&self, env: &Env, compiler: Compiler) -> Result<Vec<Unit>, String> {
        let mut files = Vec::new();
        sources(&self.src, &mut files)
            .map_err(|e| format!("error: cannot read the C++ sources in {}: {e}", self.src.display()))?;
        let default_opt = if compiler == Compiler::Clang { HOT_OPT_CLANG } else { HOT_OPT };
        let hot_opt = env.var("FASTMOOR_CORE_OPT").and_then(|o| OPT_LEVELS.iter().copied().find(|l| OsStr::new(l) == o)).unwrap_or(default_opt);
        let units = env.number("FASTMOOR_CORE_UNITS").unwrap_or(UNITS).clamp(1, env.jobs.max(1));
        let gcc = compiler == Compiler::Gcc;
        let is_hot = |f: &PathBuf| hot_opt != "0" && HOT.iter().any(|h| f.strip_prefix(&self.src).ok() == Some(Path::new(h)));
        let (hot, mut cold): (Vec<PathBuf>, Vec<PathBuf>) = files.into_iter().partition(is_hot);
        cold.extend(self.extra_sources.iter().cloned());
        let mut plan = Vec::new();
        if gcc && !hot.is_empty() {
            write_units(&hot, &cold, units, hot_opt, "core", &env.out_dir, &mut plan)?;
        } else {
            // The cold units take the jobs the hot unit leaves, and at least one.
            let cold_units = units.min(env.jobs.saturating_sub(usize::from(!hot.is_empty())).max(1));
            write_units(&hot, &[], 1, hot_opt, "hot", &env.out_dir, &mut plan)?;
            write_units(&[], &cold, cold_units, "0", "cold", &env.out_dir, &mut plan)?;
        }
        Ok(plan)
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
    let mut entries = std::fs::read_dir(dir)?.map(|e| e.map(|e| e.path())).collect::<Result<Vec<_>, _>>()?;
    entries.sort();
    for path in entries {
        if path.is_dir() {
            sources(&path, out)?;
        } else if path.extension().is_some_and(|e| e == "cpp") {
            out.push(path);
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
    for (i, (hot, cold)) in hot_chunks.iter().zip(&cold_chunks).enumerate() {
        if hot.is_empty() && cold.is_empty() {
            continue;
        }
        let region = !hot.is_empty() && !cold.is_empty();
        let mut text = String::from("#define FASTMOOR_UNITY_BUILD 1\n");
        for (k, f) in hot.iter().chain(cold).enumerate() {
            if region && k == hot.len() {
                text.push_str("#if defined(__GNUC__) && !defined(__clang__)\n#pragma GCC push_options\n#pragma GCC optimize (\"O0\")\n#endif\n");
            }
            let _ = writeln!(text, "#include \"{}\"", f.display().to_string().replace('\\', "/"));
        }
        if region {
            text.push_str("#if defined(__GNUC__) && !defined(__clang__)\n#pragma GCC pop_options\n#endif\n");
        }
        let path = out_dir.join(format!("{name}{i}.cpp"));
        std::fs::write(&path, text).map_err(|e| format!("error: cannot write {}: {e}", path.display()))?;
        plan.push(Unit { path, opt });
    }
    Ok(())
}

/// `files` in `count` groups of about equal size, each sorted.
fn chunks(files: &[PathBuf], count: usize) -> Vec<Vec<&PathBuf>> {
    let mut sized: Vec<(u64, &PathBuf)> = files.iter().map(|f| (std::fs::metadata(f).map_or(0, |m| m.len()), f)).collect();
    sized.sort_by(|a, b| b.0.cmp(&a.0).then_with(|| a.1.cmp(b.1)));
    let mut chunks: Vec<(u64, Vec<&PathBuf>)> = vec![(0, Vec::new()); count.max(1)];
    for (size, file) in sized {
        if let Some(lightest) = chunks.iter_mut().min_by_key(|c| c.0) {
            lightest.0 += size;
            lightest.1.push(file);
        }
    }
    for chunk in &mut chunks {
        chunk.1.sort();
    }
    chunks.into_iter().map(|(_, c)| c).collect()
}

/// The help line shared by the messages about the compiler.
const HELP_INSTALL: &str = "help: install g++ or clang++ (for example `apt install g++`, `dnf install gcc-c++`, \
                            or `xcode-select --install` on macOS), or set CXX to the path of a C++17 compiler";

/// Finds the C++ compiler: `CXX_<target>` or `CXX` when set, else the first of
/// the usual names on `PATH`.
fn find_compiler(env: &Env) -> Result<Tool, String> {
    let mut names = target_vars("CXX", &env.target);
    names.push("CXX".to_string());
    for name in &names {
        let Some(value) = env.var(name) else { continue };
        // A path with spaces (`C:\Program Files\...`) is one program.
        if Path::new(value).is_file() {
            return Ok(tool(PathBuf::from(value), Vec::new()));
        }
        let text = value.to_string_lossy();
        let mut words = text.split_whitespace();
        let program = words.next().unwrap_or_default();
        let args: Vec<OsString> = words.map(OsString::from).collect();
        return match find_program(env, program) {
            Some(path) => Ok(tool(path, args)),
            None => Err(format!(
                "error: no C++ compiler found: {name} is set to `{text}`, and `{program}` {}\n\
                 help: set {name} to a C++17 compiler (g++ or clang++), or unset it to use c++, g++ or clang++ from PATH",
                if Path::new(program).components().count() > 1 { "does not exist" } else { "is not on PATH" },
            )),
        };
    }
    let candidates: &[&str] = if env.is_msvc() { &["cl"] } else { &["c++", "g++", "clang++"] };
    for candidate in candidates {
        if let Some(path) = find_program(env, candidate) {
            return Ok(tool(path, Vec::new()));
        }
    }
    let tried = candidates.iter().map(|c| format!("`{c}`")).collect::<Vec<_>>().join(", ");
    Err(format!(
        "error: no C++ compiler found: building fastmoor compiles its C++17 code generator\n\
         tried: CXX (not set), then {tried} on PATH (none found)\n\
         {}",
        if env.is_msvc() {
            "help: run cargo from a Visual Studio developer command prompt, so that `cl.exe` is on PATH, \
             or set CXX to the path of `cl.exe` or `clang-cl.exe`"
        } else {
            HELP_INSTALL
        }
    ))
}

/// Whether the compiler is clang (Apple's `c++` is): its `--version`.
fn is_clang(compiler: &Tool) -> bool {
    compiler.command().arg("--version").output().is_ok_and(|o| String::from_utf8_lossy(&o.stdout).contains("clang"))
}

fn tool(program: PathBuf, args: Vec<OsString>) -> Tool {
    let stem = program.file_stem().map(|s| s.to_string_lossy().to_ascii_lowercase()).unwrap_or_default();
    let msvc = stem == "cl" || stem == "clang-cl";
    Tool { program, args, msvc }
}

/// `program` itself when it is a path, else its first match on `PATH`.
fn find_program(env: &Env, program: &str) -> Option<PathBuf> {
    if program.is_empty() {
        return None;
    }
    let exe = |p: PathBuf| {
        if p.is_file() {
            return Some(p);
        }
        let with_suffix = p.with_extension(std::env::consts::EXE_EXTENSION);
        (!std::env::consts::EXE_EXTENSION.is_empty() && with_suffix.is_file()).then_some(with_suffix)
    };
    if Path::new(program).components().count() > 1 {
        return exe(PathBuf::from(program));
    }
    std::env::split_paths(env.var("PATH")?).find_map(|dir| exe(dir.join(program)))
}

/// Compiles the units, at most `env.jobs` at once; the object files.
fn compile(compiler: &Tool, flags: &[OsString], units: &[Unit], env: &Env) -> Result<Vec<PathBuf>, String> {
    let next = AtomicUsize::new(0);
    let results: Mutex<Vec<(usize, std::io::Result<Output>)>> = Mutex::new(Vec::new());
    let threads = env.jobs.clamp(1, units.len().max(1));
    std::thread::scope(|s| {
        for _ in 0..threads {
            s.spawn(|| loop {
                let i = next.fetch_add(1, Ordering::Relaxed);
                let Some(unit) = units.get(i) else { break };
                let output = compile_command(compiler, flags, &unit.path, &object(&unit.path), unit.opt).output();
                results.lock().unwrap_or_else(std::sync::PoisonError::into_inner).push((i, output));
            });
        }
    });
    let mut results = results.into_inner().unwrap_or_else(std::sync::PoisonError::into_inner);
    results.sort_by_key(|r| r.0);
    let mut failed = None;
    for (i, result) in results {
        match result {
            Ok(output) if output.status.success() => {}
            Ok(output) => {
                failed.get_or_insert((i, output));
            }
            Err(e) => return Err(cannot_run(compiler, &e)),
        }
    }
    if let Some((i, output)) = failed {
        return Err(diagnose(compiler, flags, &units[i].path, &output, env));
    }
    Ok(units.iter().map(|u| object(&u.path)).collect())
}

fn object(unit: &Path) -> PathBuf {
    unit.with_extension(if cfg!(windows) { "obj" } else { "o" })
}

fn compile_command(compiler: &Tool, flags: &[OsString], source: &Path, object: &Path, opt: &str) -> Command {
    let mut cmd = compiler.command();
    if compiler.msvc {
        cmd.arg(if opt == "0" { "/Od" } else { "/O2" }).args(flags).arg("/c").arg(source);
        cmd.arg(format!("/Fo{}", object.display()));
    } else {
        cmd.arg(format!("-O{opt}")).args(flags).arg("-c").arg(source).arg("-o").arg(object);
    }
    cmd
}

fn cannot_run(tool: &Tool, e: &std::io::Error) -> String {
    format!("error: cannot run `{}`: {e}\n{HELP_INSTALL}", tool.name())
}

/// The message for a unit that did not compile: a compiler without C++17,
/// or an error in the core, with the compiler's first lines of output.
fn diagnose(compiler: &Tool, flags: &[OsString], unit: &Path, output: &Output, env: &Env) -> String {
    let probe = env.out_dir.join("cxx17_probe.cpp");
    let probe_text = "#if __cplusplus < 201703L && (!defined(_MSVC_LANG) || _MSVC_LANG < 201703L)\n\
                      #error \"C++17 is not supported\"\n#endif\n\
                      #include <optional>\n#include <string_view>\n\
                      std::optional<std::string_view> fastmoor_probe() { return std::string_view(\"17\"); }\n";
    let probe_output = std::fs::write(&probe, probe_text)
        .ok()
        .and_then(|()| compile_command(compiler, flags, &probe, &object(&probe), "0").output().ok());
    if let Some(probe_output) = probe_output.filter(|o| !o.status.success()) {
        let version = compiler
            .command()
            .arg("--version")
            .output()
            .ok()
            .and_then(|o| String::from_utf8_lossy(&o.stdout).lines().next().map(|l| format!(" ({})", l.trim())))
            .unwrap_or_default();
        let with_flags = env.var("CXXFLAGS").map(|f| format!(" with CXXFLAGS `{}`", f.to_string_lossy())).unwrap_or_default();
        return format!(
            "error: the C++ compiler `{}`{version}{with_flags} does not support C++17, which fastmoor's code generator is written in\n\
             its output on a C++17 test file:\n{}\
             help: install a newer g++ (8 or later) or clang++ (7 or later), or set CXX to one",
            compiler.name(),
            first_lines(&probe_output, 12),
        );
    }
    let log = unit.with_extension("log");
    let mut full = output.stdout.clone();
    full.extend_from_slice(&output.stderr);
    let saved = std::fs::write(&log, &full).is_ok();
    format!(
        "error: compiling fastmoor's C++ code generator failed; the first errors of `{}`:\n{}{}",
        compiler.name(),
        first_lines(output, 20),
        if saved { format!("the compiler's whole output is in {}\n", log.display()) } else { String::new() },
    )
}

/// The first `n` lines of a command's output (stderr, then stdout), indented.
fn first_lines(output: &Output, n: usize) -> String {
    let stderr = String::from_utf8_lossy(&output.stderr);
    let stdout = String::from_utf8_lossy(&output.stdout);
    let lines: Vec<&str> = stderr.lines().chain(stdout.lines()).filter(|l| !l.trim().is_empty()).collect();
    let mut text = String::new();
    for line in lines.iter().take(n) {
        let _ = writeln!(text, "    {line}");
    }
    if lines.len() > n {
        let _ = writeln!(text, "    ... ({} more lines)", lines.len() - n);
    }
    if lines.is_empty() {
        let _ = writeln!(text, "    (no output; {})", output.status);
    }
    text
}

/// Finds the archiver: `AR_<target>` or `AR` when set, else `ar` or `llvm-ar`
/// on `PATH` (`lib.exe` for MSVC).
fn find_archiver(env: &Env) -> Result<Tool, String> {
    let mut names = target_vars("AR", &env.target);
    names.push("AR".to_string());
    for name in &names {
        if let Some(value) = env.var(name) {
            let text = value.to_string_lossy();
            let mut words = text.split_whitespace();
            let program = words.next().unwrap_or_default();
            let args = words.map(OsString::from).collect();
            return find_program(env, program)
                .map(|path| Tool { msvc: is_lib_exe(&path), program: path, args })
                .ok_or_else(|| format!("error: no archiver found: {name} is set to `{text}`, which cannot be found\nhelp: set {name} to `ar` or `llvm-ar`, or unset it"));
        }
    }
    let candidates: &[&str] = if env.is_msvc() { &["lib", "llvm-lib"] } else { &["ar", "llvm-ar"] };
    for candidate in candidates {
        if let Some(path) = find_program(env, candidate) {
            return Ok(Tool { msvc: is_lib_exe(&path), program: path, args: Vec::new() });
        }
    }
    let tried = candidates.iter().map(|c| format!("`{c}`")).collect::<Vec<_>>().join(", ");
    Err(format!(
        "error: no archiver found to collect fastmoor's compiled C++ code generator\n\
         tried: AR (not set), then {tried} on PATH (none found)\n\
         help: install binutils (which provides `ar`) or LLVM, or set AR to an archiver"
    ))
}

fn is_lib_exe(path: &Path) -> bool {
    let stem = path.file_stem().map(|s| s.to_string_lossy().to_ascii_lowercase()).unwrap_or_default();
    stem == "lib" || stem == "llvm-lib"
}

/// Writes the objects into the static library `name` in `out_dir`.
fn archive(archiver: &Tool, out_dir: &Path, name: &str, objects: &[PathBuf]) -> Result<(), String> {
    let mut cmd = archiver.command();
    let lib = if archiver.msvc {
        let lib = out_dir.join(format!("{name}.lib"));
        cmd.arg("/nologo").arg(format!("/OUT:{}", lib.display()));
        lib
    } else {
        let lib = out_dir.join(format!("lib{name}.a"));
        cmd.arg("crs").arg(&lib);
        lib
    };
    // `ar` adds to an existing archive: start from nothing.
    let _ = std::fs::remove_file(&lib);
    let output = cmd.args(objects).output().map_err(|e| cannot_run(archiver, &e))?;
    if output.status.success() {
        Ok(())
    } else {
        Err(format!("error: `{}` failed to write {}:\n{}", archiver.name(), lib.display(), first_lines(&output, 20)))
    }
}

/// The C++ standard library to link: `CXXSTDLIB`, else the platform's.
fn cxx_stdlib(env: &Env) -> Option<String> {
    if let Some(lib) = env.var("CXXSTDLIB") {
        return Some(lib.to_string_lossy().into_owned());
    }
    if env.is_msvc() {
        return None;
    }
    let os = env.var("CARGO_CFG_TARGET_OS").map(|o| o.to_string_lossy().into_owned()).unwrap_or_default();
    Some(match os.as_str() {
        "macos" | "ios" | "tvos" | "watchos" | "freebsd" | "openbsd" => "c++".to_string(),
        "android" => "c++_shared".to_string(),
        _ => "stdc++".to_string(),
    })
}
