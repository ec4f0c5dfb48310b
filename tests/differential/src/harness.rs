//! Generated crates: the shared prelude, one crate per batch and edition,
//! compiled with rustc against the `fastmoor` built once by cargo, run, and
//! their diagnostics attributed to items by line.

use std::collections::BTreeMap;
use std::path::{Path, PathBuf};
use std::process::Command;

use crate::model::Item;
use crate::render::{render_item, Mode};

pub const EDITIONS: &[&str] = &["2015", "2018", "2021", "2024"];

pub struct Env {
    pub work: PathBuf,
    pub rlib: PathBuf,
    pub deps: PathBuf,
}

/// Builds `fastmoor` with cargo (in `target/differential`) and finds its rlib.
pub fn setup(repo: &Path) -> Env {
    let work = repo.join("target/differential");
    let host = work.join("host");
    std::fs::create_dir_all(host.join("src")).unwrap();
    std::fs::write(
        host.join("Cargo.toml"),
        format!(
            "[package]\nname = \"differential-host\"\nversion = \"0.0.0\"\nedition = \"2021\"\npublish = false\n\n[dependencies]\nfastmoor = {{ path = \"{}\" }}\n\n[workspace]\n",
            repo.join("fastmoor").display()
        ),
    )
    .unwrap();
    std::fs::write(host.join("src/lib.rs"), "pub use fastmoor;\n").unwrap();
    let target = work.join("target");
    let status = Command::new("cargo")
        .args(["build", "--quiet", "--manifest-path"])
        .arg(host.join("Cargo.toml"))
        .env("CARGO_TARGET_DIR", &target)
        .status()
        .expect("cargo");
    assert!(status.success(), "building fastmoor failed");
    let deps = target.join("debug/deps");
    // Runs at the same time must not share their generated crates.
    let work = work.join(format!("work-{}", std::process::id()));
    let mut rlibs: Vec<(std::time::SystemTime, PathBuf)> = std::fs::read_dir(&deps)
        .unwrap()
        .filter_map(|e| e.ok())
        .map(|e| e.path())
        .filter(|p| {
            let n = p.file_name().unwrap().to_string_lossy().to_string();
            n.starts_with("libfastmoor-") && n.ends_with(".rlib")
        })
        .map(|p| (std::fs::metadata(&p).unwrap().modified().unwrap(), p))
        .collect();
    rlibs.sort();
    let rlib = rlibs.pop().expect("no libfastmoor rlib").1;
    Env { work, rlib, deps }
}

pub fn old_edition(edition: &str) -> bool {
    edition == "2015" || edition == "2018"
}

pub fn prelude(mode: Mode, edition: &str) -> String {
    let mut s = String::from("#![deny(warnings)]\n#![allow(dead_code)]\n");
    if old_edition(edition) {
        s.push_str("#![allow(bare_trait_objects)]\n");
    }
    s.push_str("#[allow(unused_imports)]\nuse std::pin::Pin;\n");
    if mode == Mode::Fastmoor {
        s.push_str("extern crate fastmoor;\n#[allow(unused_imports)]\nuse fastmoor::{fastmoor, pinned_drop, UnsafeUnpin};\n");
    }
    s.push_str(PRELUDE);
    s
}

const PRELUDE: &str = r#"
pub trait Tr { type A; }
impl Tr for u8 { type A = u16; }
impl Tr for ::std::marker::PhantomPinned { type A = u16; }
impl Tr for D { type A = u16; }
pub trait Tr2 { type B; }
pub trait Tr3 { const K: u32 = 3; }
impl<T: ?Sized> Tr3 for T {}
pub trait Obj { fn obj(&self) {} }
pub trait ObjLt<'a> { fn obj(&self) -> &'a u8; }
pub trait ObjB<'a>: 'a {}
pub const LEN: usize = 2;
#[derive(Debug, Default, PartialEq, Clone)]
pub struct D(pub u32);
impl Drop for D {
    fn drop(&mut self) { LOG.with(|l| l.borrow_mut().push(self.0)); }
}
thread_local! {
    static LOG: ::std::cell::RefCell<Vec<u32>> = ::std::cell::RefCell::new(Vec::new());
    static CURRENT: ::std::cell::Cell<usize> = ::std::cell::Cell::new(0);
    static FAILED: ::std::cell::Cell<bool> = ::std::cell::Cell::new(false);
}
pub fn mark(n: u32) { LOG.with(|l| l.borrow_mut().push(100000 + n)); }
fn __fail(what: &str) {
    println!("FAIL {} {}", CURRENT.with(|c| c.get()), what);
    FAILED.with(|f| f.set(true));
}
pub fn check_str(got: &str, want: &str) {
    if got != want { __fail(&format!("stringify in the drop body: got {:?}, want {:?}", got, want)); }
}
fn __start(id: usize) {
    CURRENT.with(|c| c.set(id));
    LOG.with(|l| l.borrow_mut().clear());
}
fn __expect(what: &str, want: &[u32]) {
    let got: Vec<u32> = LOG.with(|l| ::std::mem::replace(&mut *l.borrow_mut(), Vec::new()));
    if got != want { __fail(&format!("{}: drops {:?}, want {:?}", what, got, want)); }
}
pub fn __assert_unpin<T: ?Sized + Unpin>() {}
pub trait __AmbiguousIfUnpin<A> { fn some_item() {} }
impl<T: ?Sized> __AmbiguousIfUnpin<()> for T {}
pub struct __Invalid;
impl<T: ?Sized + Unpin> __AmbiguousIfUnpin<__Invalid> for T {}
#[allow(unused_macros)]
macro_rules! tt_id { ($($x:tt)*) => { $($x)* } }
#[allow(unused_macros)]
macro_rules! item_id { ($i:item) => { $i } }
#[allow(unused_macros)]
macro_rules! id_ty { ($t:ty) => { $t } }
#[allow(unused_macros)]
macro_rules! tt_stmt { ($($x:tt)*) => { $($x)* } }
#[allow(unused_macros)]
macro_rules! blk { ($b:block) => { $b } }
#[allow(unused_macros)]
macro_rules! use_self { ($e:expr) => { let _ = &$e; } }
#[allow(unused_macros)]
macro_rules! use_self_ty { ($t:ty) => { let _ = ::std::mem::size_of::<$t>(); } }
#[allow(unused_macros)]
macro_rules! via_ident { ($i:ident) => { $i::ID } }
#[allow(unused_macros)]
macro_rules! self_ident { ($i:ident) => { &$i } }
"#;

/// A crate's source, and which item each line belongs to.
pub struct Source {
    pub text: String,
    pub lines: Vec<(usize, usize, usize)>,
}

impl Source {
    pub fn item_at(&self, line: usize) -> Option<usize> {
        self.lines.iter().find(|(a, b, _)| *a <= line && line < *b).map(|t| t.2)
    }
}

pub fn crate_source(items: &[&Item], mode: Mode, edition: &str) -> Source {
    let mut text = prelude(mode, edition);
    let mut lines = Vec::new();
    for it in items {
        let start = text.lines().count() + 1;
        text.push_str(&format!("// item {}\n", it.id));
        text.push_str(&render_item(it, mode));
        let end = text.lines().count() + 1;
        lines.push((start, end, it.id));
    }
    text.push_str("fn main() {\n");
    for it in items.iter().filter(|i| i.runtime) {
        let path = if it.module { format!("m{}::", it.id) } else { String::new() };
        text.push_str(&format!("    {}__run_{}();\n", path, it.id));
    }
    text.push_str("    if FAILED.with(|f| f.get()) { ::std::process::exit(1); }\n}\n");
    Source { text, lines }
}

/// One diagnostic: the line of its primary span (if any) and its message.
#[derive(Clone, Debug)]
pub struct Diag {
    pub line: Option<usize>,
    pub msg: String,
}

pub struct Outcome {
    /// Compile errors (warnings are denied, so they are errors too).
    pub errors: Vec<Diag>,
    /// `FAIL <item> <what>` lines of the run, by item.
    pub run_failures: BTreeMap<usize, Vec<String>>,
    /// The run failed without naming an item (a crash).
    pub run_crash: Option<String>,
}

impl Outcome {
    pub fn ok(&self) -> bool {
        self.errors.is_empty() && self.run_failures.is_empty() && self.run_crash.is_none()
    }
}

/// Compiles `src` as a binary in `edition` and runs it if it compiled.
pub fn compile_and_run(env: &Env, dir: &Path, src: &str, mode: Mode, edition: &str, run: bool) -> Outcome {
    std::fs::create_dir_all(dir).unwrap();
    let file = dir.join("main.rs");
    std::fs::write(&file, src).unwrap();
    let exe = dir.join("main");
    let _ = std::fs::remove_file(&exe);
    let mut cmd = Command::new("rustc");
    cmd.args(["--edition", edition, "--crate-type", "bin", "--crate-name", "gen", "--error-format=short", "-C", "debuginfo=0"])
        .arg("-o")
        .arg(&exe)
        .arg(&file);
    if mode == Mode::Fastmoor {
        cmd.arg("-L").arg(format!("dependency={}", env.deps.display()));
        cmd.arg("--extern").arg(format!("fastmoor={}", env.rlib.display()));
    }
    let out = cmd.output().expect("rustc");
    let stderr = String::from_utf8_lossy(&out.stderr).to_string();
    let mut errors = Vec::new();
    for l in stderr.lines() {
        if let Some(d) = parse_diag(l) {
            errors.push(d);
        }
    }
    if !out.status.success() && errors.is_empty() {
        errors.push(Diag { line: None, msg: format!("rustc failed: {}", stderr.lines().next().unwrap_or("")) });
    }
    let mut run_failures: BTreeMap<usize, Vec<String>> = BTreeMap::new();
    let mut run_crash = None;
    if errors.is_empty() && run {
        let r = match Command::new(&exe).output() {
            Ok(r) => r,
            Err(e) => {
                return Outcome { errors, run_failures, run_crash: Some(format!("cannot run {}: {}", exe.display(), e)) };
            }
        };
        let stdout = String::from_utf8_lossy(&r.stdout);
        for l in stdout.lines() {
            if let Some(rest) = l.strip_prefix("FAIL ") {
                let (id, what) = rest.split_once(' ').unwrap_or((rest, ""));
                run_failures.entry(id.parse().unwrap_or(usize::MAX)).or_default().push(what.to_string());
            }
        }
        if !r.status.success() && run_failures.is_empty() {
            run_crash = Some(format!("{}{}", String::from_utf8_lossy(&r.stderr), r.status));
        }
    }
    let _ = stderr;
    Outcome { errors, run_failures, run_crash }
}

/// `main.rs:12:5: error[E0308]: mismatched types` (short format).
fn parse_diag(l: &str) -> Option<Diag> {
    if let Some(rest) = l.strip_prefix("error") {
        if rest.starts_with(": aborting") || rest.starts_with(": could not compile") {
            return None;
        }
        return Some(Diag { line: None, msg: l.to_string() });
    }
    let mut parts = l.splitn(4, ':');
    let file = parts.next()?;
    if !file.ends_with(".rs") {
        return None;
    }
    let line: usize = parts.next()?.parse().ok()?;
    let _col = parts.next()?;
    let msg = parts.next()?.trim().to_string();
    if msg.starts_with("error") {
        Some(Diag { line: Some(line), msg })
    } else {
        None
    }
}

/// A failure's kind, stable across items: digits and names of items removed.
pub fn signature(msg: &str) -> String {
    let mut out = String::new();
    let mut last_digit = false;
    for c in msg.chars() {
        if c.is_ascii_digit() {
            if !last_digit {
                out.push('N');
            }
            last_digit = true;
        } else {
            last_digit = false;
            out.push(c);
        }
    }
    // Keep the code and the message, not the types it names.
    let cut = ["`", "\"", " ["].iter().filter_map(|p| out.find(p)).min().unwrap_or(out.len());
    out[..cut].trim().to_string()
}
