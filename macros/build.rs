//! Compiles the C++ code generator into a static library linked into this
//! proc-macro crate. The sources are grouped into a few unity units compiled
//! in parallel (the `cc` crate would run them one after another) and archived
//! together.

use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::Mutex;

fn sources(dir: &Path, out: &mut Vec<PathBuf>) {
    let mut entries: Vec<_> = std::fs::read_dir(dir).expect("read core/src").flatten().map(|e| e.path()).collect();
    entries.sort();
    for path in entries {
        if path.is_dir() {
            sources(&path, out);
        } else if path.extension().is_some_and(|e| e == "cpp") {
            out.push(path);
        }
    }
}

/// The optimisation level of the core. Overridable for measurements with
/// `FASTMOOR_CORE_OPT`.
fn opt_level() -> u32 {
    println!("cargo:rerun-if-env-changed=FASTMOOR_CORE_OPT");
    std::env::var("FASTMOOR_CORE_OPT").ok().and_then(|v| v.parse().ok()).unwrap_or(1)
}

/// The sources compiled with optimisation (see `main`).
const HOT: [&str; 7] = [
    "bridge.cpp",
    "lib.cpp",
    "syntax/token.cpp",
    "syntax/node.cpp",
    "syntax/quote.cpp",
    "syntax/generics.cpp",
    "syntax/parse_core.cpp",
];

/// Groups `files` into at most `count` unity units balanced by size, written
/// to `out_dir` as `core_{name}{i}.cpp`, each with its optimisation level.
fn plan_units(files: &[&PathBuf], count: usize, opt: u32, name: &str, out_dir: &Path, units: &mut Vec<(PathBuf, u32)>) {
    let mut sized: Vec<(u64, &PathBuf)> =
        files.iter().map(|f| (std::fs::metadata(f).map_or(0, |m| m.len()), *f)).collect();
    sized.sort_by(|a, b| b.0.cmp(&a.0).then_with(|| a.1.cmp(b.1)));
    let mut chunks: Vec<(u64, Vec<&PathBuf>)> = vec![(0, Vec::new()); count.clamp(1, files.len().max(1))];
    for (size, file) in sized {
        let lightest = chunks.iter_mut().min_by_key(|c| c.0).expect("at least one chunk");
        lightest.0 += size;
        lightest.1.push(file);
    }
    for (i, (_, chunk)) in chunks.iter().enumerate() {
        if chunk.is_empty() {
            continue;
        }
        let mut text = String::new();
        for f in chunk {
            text.push_str("#include \"");
            text.push_str(&f.display().to_string().replace('\\', "/"));
            text.push_str("\"\n");
        }
        let unit = out_dir.join(format!("core_{name}{i}.cpp"));
        // Rewrite only on change so unchanged units are not rebuilt needlessly.
        if std::fs::read_to_string(&unit).ok().as_deref() != Some(text.as_str()) {
            std::fs::write(&unit, text).expect("write unity unit");
        }
        units.push((unit, opt));
    }
}

fn main() {
    let root = PathBuf::from(std::env::var_os("CARGO_MANIFEST_DIR").expect("manifest dir"));
    build_core(&root.join("core").join("src"));
}

/// Compiles the core in `src` into the static library `fastmoor_core`; also
/// the build code of `fastmoor-expand`, whose build script includes this file.
pub(crate) fn build_core(src: &Path) {
    let src = src.to_path_buf();
    println!("cargo:rerun-if-changed={}", src.display());
    println!("cargo:rerun-if-changed=build.rs");
    let mut files = Vec::new();
    sources(&src, &mut files);
    for f in &files {
        println!("cargo:rerun-if-changed={}", f.display());
    }

    let out_dir = PathBuf::from(std::env::var_os("OUT_DIR").expect("OUT_DIR"));
    let mut build = cc::Build::new();
    build
        .cpp(true)
        .include(&src)
        .warnings(false)
        .opt_level(opt_level())
        .debug(false);
    // Probing flags would run the compiler once per flag; the two families are known.
    if build.get_compiler().is_like_msvc() {
        build.flag("/std:c++17").flag("/EHsc");
    } else {
        build.flag("-std=c++17");
    }
    let compiler = build.get_compiler();

    // Few translation units, compiled in parallel: every unit pays for parsing
    // the standard headers again, so the sources are grouped into one unity
    // unit per available core (at most eight), balanced by size. What every
    // macro call spends most of its time in (copying tokens, filling templates,
    // the parser's cursor, the bridge) is optimised; the rest, the parser's
    // productions and the generators, builds fast unoptimised.
    let jobs = std::thread::available_parallelism().map_or(1, std::num::NonZeroUsize::get).clamp(2, 8);
    let is_hot = |f: &PathBuf| {
        let rel = f.strip_prefix(&src).unwrap_or(f);
        HOT.iter().any(|h| rel == Path::new(h))
    };
    let size = |f: &PathBuf| std::fs::metadata(f).map_or(0, |m| m.len());
    let (hot, cold): (Vec<&PathBuf>, Vec<&PathBuf>) = files.iter().partition(|f| is_hot(f));
    // Optimised code takes about twice as long to compile per line, so the hot
    // sources get most of the units.
    let hot_size: u64 = hot.iter().map(|f| size(f)).sum::<u64>() * 2;
    let total_size: u64 = hot_size + cold.iter().map(|f| size(f)).sum::<u64>();
    let share = (jobs as u64 * hot_size + total_size / 2) / total_size.max(1);
    let hot_jobs = usize::try_from(share).unwrap_or(jobs).clamp(1, jobs - 1);
    let mut units = Vec::new();
    plan_units(&hot, hot_jobs, opt_level(), "hot", &out_dir, &mut units);
    plan_units(&cold, jobs - hot_jobs, 0, "cold", &out_dir, &mut units);

    let queue = Mutex::new(units.iter().enumerate().collect::<Vec<_>>());
    let objects = Mutex::new(Vec::new());
    let failures = Mutex::new(Vec::new());
    std::thread::scope(|s| {
        for _ in 0..jobs {
            s.spawn(|| loop {
                let next = queue.lock().expect("queue").pop();
                let Some((_, (file, opt))) = next else { break };
                let obj = file.with_extension("o");
                let mut cmd: Command = compiler.to_command();
                if !compiler.is_like_msvc() {
                    cmd.arg(format!("-O{opt}"));
                }
                if compiler.is_like_msvc() {
                    cmd.arg("/c").arg(file).arg(format!("/Fo{}", obj.display()));
                } else {
                    cmd.arg("-c").arg(file).arg("-o").arg(&obj);
                }
                match cmd.output() {
                    Ok(o) if o.status.success() => objects.lock().expect("objects").push(obj),
                    Ok(o) => failures.lock().expect("failures").push(format!(
                        "{}:\n{}{}",
                        file.display(),
                        String::from_utf8_lossy(&o.stdout),
                        String::from_utf8_lossy(&o.stderr)
                    )),
                    Err(e) => failures.lock().expect("failures").push(format!("{}: {e}", file.display())),
                }
            });
        }
    });
    let failures = failures.into_inner().expect("failures");
    assert!(failures.is_empty(), "compiling the C++ core failed:\n{}", failures.join("\n"));
    let mut objects = objects.into_inner().expect("objects");
    objects.sort();
    let mut archive = cc::Build::new();
    archive.cpp(true);
    for o in &objects {
        archive.object(o);
    }
    archive.compile("fastmoor_core");
}
