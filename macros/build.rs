//! Compiles the C++ code generator into a static library linked into this
//! proc-macro crate. The translation units are compiled in parallel (the `cc`
//! crate would run them one after another) and archived together.

use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::Mutex;

fn sources(dir: &Path, out: &mut Vec<PathBuf>) {
    let mut entries: Vec<_> = std::fs::read_dir(dir).expect("read core/src").flatten().map(|e| e.path()).collect();
    entries.sort();
    for path in entries {
        if path.is_dir() {
            sources(&path, out);
        } else if path.extension().map_or(false, |e| e == "cpp") {
            out.push(path);
        }
    }
}

fn main() {
    let root = PathBuf::from(std::env::var_os("CARGO_MANIFEST_DIR").expect("manifest dir"));
    let src = root.join("core").join("src");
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
        .flag_if_supported("-std=c++17")
        .flag_if_supported("/std:c++17")
        .flag_if_supported("/EHsc")
        .include(&src)
        .warnings(false)
        // Expansion runs on every build of a user crate; the core is small, so
        // a light optimisation level pays for itself without slowing the clean build much.
        .opt_level(1)
        .debug(false);
    let compiler = build.get_compiler();

    let jobs = std::thread::available_parallelism().map_or(1, |n| n.get()).min(files.len().max(1));
    let queue = Mutex::new(files.iter().enumerate().collect::<Vec<_>>());
    let objects = Mutex::new(Vec::new());
    let failures = Mutex::new(Vec::new());
    std::thread::scope(|s| {
        for _ in 0..jobs {
            s.spawn(|| loop {
                let next = queue.lock().expect("queue").pop();
                let Some((i, file)) = next else { break };
                let obj = out_dir.join(format!("core{i}.o"));
                let mut cmd: Command = compiler.to_command();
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
    if !failures.is_empty() {
        panic!("compiling the C++ core failed:\n{}", failures.join("\n"));
    }
    let mut objects = objects.into_inner().expect("objects");
    objects.sort();
    let mut archive = cc::Build::new();
    archive.cpp(true);
    for o in &objects {
        archive.object(o);
    }
    archive.compile("fastmoor_core");
}
