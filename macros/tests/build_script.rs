//! The build logic of `build.rs` (`build/core_build.rs`), run with missing,
//! fake and real compilers: the messages a user sees when the C++ core cannot
//! be built, the link lines when it can, and the number of compilers it runs.
#![cfg(unix)]

#[path = "../build/core_build.rs"]
mod core_build;

use core_build::{CoreBuild, Env};
use std::ffi::OsString;
use std::fmt::Write as _;
use std::os::unix::fs::PermissionsExt;
use std::path::{Path, PathBuf};

const TARGET: &str = "x86_64-unknown-linux-gnu";

/// Environment variables of one case.
type Vars<'a> = &'a [(&'a str, &'a str)];

/// Serialises the tests: a script being written while another test starts a
/// process cannot be run ("text file busy": the child holds it open until it
/// executes).
static SERIAL: std::sync::Mutex<()> = std::sync::Mutex::new(());

fn serial() -> std::sync::MutexGuard<'static, ()> {
    SERIAL.lock().unwrap_or_else(std::sync::PoisonError::into_inner)
}

/// A scratch directory of its own per test, emptied first.
fn scratch(name: &str) -> PathBuf {
    let dir = std::env::temp_dir().join(format!("fastmoor-build-test-{}-{name}", std::process::id()));
    let _ = std::fs::remove_dir_all(&dir);
    std::fs::create_dir_all(dir.join("out")).unwrap();
    std::fs::create_dir_all(dir.join("bin")).unwrap();
    dir
}

/// A small core: two sources in two directories, one using C++17.
fn core(dir: &Path, broken: bool) -> PathBuf {
    let src = dir.join("src");
    std::fs::create_dir_all(src.join("sub")).unwrap();
    std::fs::write(src.join("a.cpp"), "#include <optional>\nextern \"C\" int fm_a() { return std::optional<int>(1).value_or(0); }\n")
        .unwrap();
    let b = if broken { "int fm_b( {\n  return undeclared;\n}\n" } else { "extern \"C\" int fm_b() { return 2; }\n" };
    std::fs::write(src.join("sub/b.cpp"), b).unwrap();
    src
}

/// An executable shell script `name` in `dir/bin`.
fn script(dir: &Path, name: &str, body: &str) -> PathBuf {
    let path = dir.join("bin").join(name);
    std::fs::write(&path, format!("#!/bin/sh\n{body}\n")).unwrap();
    std::fs::set_permissions(&path, std::fs::Permissions::from_mode(0o755)).unwrap();
    path
}

/// A compiler that writes an empty object wherever `-o` points.
const FAKE_CXX: &str = r#"out=""; prev=""
for a in "$@"; do if [ "$prev" = "-o" ]; then out="$a"; fi; prev="$a"; done
[ -n "$out" ] && : > "$out""#;

/// An archiver that writes an empty archive (`ar crs LIB OBJS...`).
const FAKE_AR: &str = r#"printf '!<arch>\n' > "$2""#;

fn env(dir: &Path, jobs: usize, vars: Vars) -> Env {
    let mut all: Vec<(String, OsString)> = vec![("CARGO_CFG_TARGET_OS".into(), "linux".into())];
    for (name, value) in vars {
        all.retain(|(n, _)| n != name);
        all.push(((*name).to_string(), OsString::from(value)));
    }
    if !all.iter().any(|(n, _)| n == "PATH") {
        all.push(("PATH".into(), dir.join("bin").into_os_string()));
    }
    Env { out_dir: dir.join("out"), target: TARGET.into(), jobs, vars: all }
}

fn run(src: &Path, env: &Env) -> Result<Vec<String>, String> {
    CoreBuild::new("fastmoor_core", src).run(env)
}

/// The real `PATH` with a C++ compiler on it, if this machine has one.
fn real_path() -> Option<String> {
    let path = std::env::var("PATH").ok()?;
    let found = std::env::split_paths(&path).any(|d| ["c++", "g++", "clang++"].iter().any(|c| d.join(c).is_file()));
    if found {
        Some(path)
    } else {
        eprintln!("no C++ compiler on PATH: skipped");
        None
    }
}

#[test]
fn no_compiler_names_what_was_tried_and_how_to_fix_it() {
    let _serial = serial();
    let dir = scratch("none");
    let src = core(&dir, false);
    let not_set = "error: no C++ compiler found: building fastmoor compiles its C++17 code generator\n\
                   tried: CXX (not set), then `c++`, `g++`, `clang++` on PATH (none found)\n\
                   help: install g++ or clang++ (for example `apt install g++`, `dnf install gcc-c++`, \
                   or `xcode-select --install` on macOS), or set CXX to the path of a C++17 compiler";
    let help_set = "help: set {} to a C++17 compiler (g++ or clang++), or unset it to use c++, g++ or clang++ from PATH";
    let cases: &[(Vars, String)] = &[
        (&[], not_set.to_string()),
        (&[("CXX", "")], not_set.to_string()),
        (
            &[("CXX", "/nonexistent/c++")],
            format!(
                "error: no C++ compiler found: CXX is set to `/nonexistent/c++`, and `/nonexistent/c++` does not exist\n{}",
                help_set.replace("{}", "CXX")
            ),
        ),
        (
            &[("CXX", "ccache nosuch-g++ -m64")],
            format!(
                "error: no C++ compiler found: CXX is set to `ccache nosuch-g++ -m64`, and `ccache` is not on PATH\n{}",
                help_set.replace("{}", "CXX")
            ),
        ),
        // The per-target variable comes first, and is named.
        (
            &[("CXX_x86_64_unknown_linux_gnu", "/nonexistent/g++"), ("CXX", "/also/nonexistent")],
            format!(
                "error: no C++ compiler found: CXX_x86_64_unknown_linux_gnu is set to `/nonexistent/g++`, \
                 and `/nonexistent/g++` does not exist\n{}",
                help_set.replace("{}", "CXX_x86_64_unknown_linux_gnu")
            ),
        ),
    ];
    for (vars, expected) in cases {
        assert_eq!(run(&src, &env(&dir, 4, vars)).unwrap_err(), *expected, "vars: {vars:?}");
    }
    // A compiler that is found but cannot be started.
    let broken = dir.join("bin/c++");
    std::fs::write(&broken, "not a program").unwrap();
    std::fs::set_permissions(&broken, std::fs::Permissions::from_mode(0o644)).unwrap();
    let message = run(&src, &env(&dir, 4, &[])).unwrap_err();
    assert!(message.starts_with(&format!("error: cannot run `{}`: ", broken.display())), "{message}");
    assert!(message.ends_with("or set CXX to the path of a C++17 compiler"), "{message}");
    let _ = std::fs::remove_dir_all(&dir);
}

#[test]
fn compiler_without_cxx17_is_named_with_its_version() {
    let _serial = serial();
    let dir = scratch("old");
    let src = core(&dir, false);
    script(
        &dir,
        "g++",
        "if [ \"$1\" = --version ]; then echo 'g++ (GCC) 4.8.5'; echo 'Copyright'; exit 0; fi\n\
         echo \"g++: error: unrecognized command line option '-std=c++17'\" >&2; exit 1",
    );
    let message = run(&src, &env(&dir, 2, &[])).unwrap_err();
    assert_eq!(
        message,
        format!(
            "error: the C++ compiler `{}` (g++ (GCC) 4.8.5) does not support C++17, which fastmoor's code generator is written in\n\
             its output on a C++17 test file:\n    g++: error: unrecognized command line option '-std=c++17'\n\
             help: install a newer g++ (8 or later) or clang++ (7 or later), or set CXX to one",
            dir.join("bin/g++").display()
        )
    );
    // A real compiler held to C++14 (flags from CXXFLAGS come last).
    if let Some(path) = real_path() {
        let message = run(&src, &env(&dir, 2, &[("PATH", &path), ("CXXFLAGS", "-std=c++14")])).unwrap_err();
        assert!(message.starts_with("error: the C++ compiler `"), "{message}");
        assert!(
            message.contains(") with CXXFLAGS `-std=c++14` does not support C++17, which fastmoor's code generator is written in\n"),
            "{message}"
        );
        assert!(message.contains("C++17 is not supported"), "the probe's #error is shown: {message}");
    }
    let _ = std::fs::remove_dir_all(&dir);
}

#[test]
fn compile_error_shows_the_first_errors() {
    let _serial = serial();
    let dir = scratch("error");
    // A fake compiler that passes the C++17 probe and fails the units with
    // more output than is shown.
    let fake = script(
        &dir,
        "c++",
        &format!(
            "case \"$*\" in *cxx17_probe*) {FAKE_CXX}; exit 0;; esac\n\
             i=1; while [ $i -le 30 ]; do echo \"core.cpp:$i:1: error: failure $i\" >&2; i=$((i+1)); done; exit 1"
        ),
    );
    let src = core(&dir, false);
    let message = run(&src, &env(&dir, 2, &[("FASTMOOR_CORE_UNITS", "1")])).unwrap_err();
    let mut expected =
        format!("error: compiling fastmoor's C++ code generator failed; the first errors of `{}`:\n", fake.display());
    for i in 1..=20 {
        writeln!(expected, "    core.cpp:{i}:1: error: failure {i}").unwrap();
    }
    writeln!(expected, "    ... (10 more lines)\nthe compiler's whole output is in {}", dir.join("out/cold0.log").display())
        .unwrap();
    assert_eq!(message, expected);
    assert_eq!(std::fs::read_to_string(dir.join("out/cold0.log")).unwrap().lines().count(), 30);

    // A real compiler on a broken source: its own first error, naming the file.
    if let Some(path) = real_path() {
        let dir = scratch("error-real");
        let src = core(&dir, true);
        let message = run(&src, &env(&dir, 2, &[("PATH", &path)])).unwrap_err();
        assert!(message.starts_with("error: compiling fastmoor's C++ code generator failed; the first errors of `"), "{message}");
        let first_error = message.lines().skip(1).find(|l| l.contains("error:")).unwrap_or_default();
        assert!(first_error.contains("sub/b.cpp:"), "the first error points into the broken file: {message}");
        assert!(message.lines().count() <= 23, "at most 20 lines of the compiler's output: {message}");
        let _ = std::fs::remove_dir_all(&dir);
    }
    let _ = std::fs::remove_dir_all(&dir);
}

#[test]
fn failed_unit_is_named_with_its_output_as_written() {
    let _serial = serial();
    let dir = scratch("unit");
    // A hot and a cold source, and clang++: two units, one after the other
    // when cargo allows one job, side by side with two.
    let src = dir.join("src");
    std::fs::create_dir_all(&src).unwrap();
    std::fs::write(src.join("bridge.cpp"), "extern \"C\" int fm_a() { return 1; }\n").unwrap();
    std::fs::write(src.join("derive.cpp"), "extern \"C\" int fm_b() { return 2; }\n").unwrap();
    script(&dir, "ar", FAKE_AR);
    let cases: &[(usize, &[&str], &str)] = &[
        (1, &["hot0"], "hot0"),
        (1, &["cold0"], "cold0"),
        (2, &["hot0"], "hot0"),
        (2, &["cold0"], "cold0"),
        // The first unit's errors when both fail.
        (1, &["cold0", "hot0"], "hot0"),
        (2, &["cold0", "hot0"], "hot0"),
    ];
    for (jobs, failing, named) in cases {
        let pattern = failing.iter().map(|u| format!("*/{u}.cpp*")).collect::<Vec<_>>().join("|");
        // It writes to stdout, then to stderr.
        let fake = script(
            &dir,
            "c++",
            &format!(
                "[ \"$1\" = --version ] && echo 'clang version 14.0.6' && exit 0\n\
                 case \"$*\" in *cxx17_probe*) {FAKE_CXX}; exit 0;; esac\n\
                 case \"$*\" in {pattern}) for u in {units}; do case \"$*\" in */$u.cpp*) \
                 echo \"$u.cpp\"; echo \"$u.cpp:1:1: error: failure\" >&2;; esac; done; exit 1;; esac\n{FAKE_CXX}",
                units = failing.join(" "),
            ),
        );
        let message = run(&src, &env(&dir, *jobs, &[])).unwrap_err();
        let log = dir.join(format!("out/{named}.log"));
        assert_eq!(
            message,
            format!(
                "error: compiling fastmoor's C++ code generator failed; the first errors of `{}`:\n    {named}.cpp\n    \
                 {named}.cpp:1:1: error: failure\nthe compiler's whole output is in {}\n",
                fake.display(),
                log.display()
            ),
            "jobs {jobs}, failing {failing:?}"
        );
        assert_eq!(std::fs::read_to_string(&log).unwrap(), format!("{named}.cpp\n{named}.cpp:1:1: error: failure\n"));
    }
    let _ = std::fs::remove_dir_all(&dir);
}

#[test]
fn no_archiver_says_what_to_install() {
    let _serial = serial();
    let dir = scratch("noar");
    script(&dir, "c++", FAKE_CXX);
    let src = core(&dir, false);
    assert_eq!(
        run(&src, &env(&dir, 2, &[])).unwrap_err(),
        "error: no archiver found to collect fastmoor's compiled C++ code generator\n\
         tried: AR (not set), then `ar`, `llvm-ar` on PATH (none found)\n\
         help: install binutils (which provides `ar`) or LLVM, or set AR to an archiver"
    );
    let _ = std::fs::remove_dir_all(&dir);
}

#[test]
fn link_lines_name_the_library_and_the_platforms_cxx_library() {
    let _serial = serial();
    let dir = scratch("link");
    script(&dir, "c++", FAKE_CXX);
    script(&dir, "ar", FAKE_AR);
    let src = core(&dir, false);
    let out = dir.join("out");
    let cases: &[(Vars, Option<&str>)] = &[
        (&[], Some("stdc++")),
        (&[("CARGO_CFG_TARGET_OS", "macos")], Some("c++")),
        (&[("CARGO_CFG_TARGET_OS", "freebsd")], Some("c++")),
        (&[("CXXSTDLIB", "c++")], Some("c++")),
        (&[("CXXSTDLIB", "")], Some("stdc++")),
    ];
    for (vars, stdlib) in cases {
        let lines = run(&src, &env(&dir, 2, vars)).unwrap();
        let link: Vec<&String> = lines.iter().filter(|l| l.starts_with("cargo:rustc-link")).collect();
        let mut expected =
            vec![format!("cargo:rustc-link-search=native={}", out.display()), "cargo:rustc-link-lib=static=fastmoor_core".into()];
        expected.extend(stdlib.map(|s| format!("cargo:rustc-link-lib={s}")));
        assert_eq!(link, expected.iter().collect::<Vec<_>>(), "vars: {vars:?}");
        assert!(lines.contains(&format!("cargo:rerun-if-changed={}", src.display())));
        assert!(lines.contains(&"cargo:rerun-if-env-changed=CXX".to_string()));
        assert!(lines.contains(&format!("cargo:rerun-if-env-changed=CXX_{}", TARGET.replace('-', "_"))));
    }
    let _ = std::fs::remove_dir_all(&dir);
}

#[test]
fn real_compiler_builds_an_archive() {
    let _serial = serial();
    let Some(path) = real_path() else { return };
    let dir = scratch("real");
    let src = core(&dir, false);
    let lines = run(&src, &env(&dir, 4, &[("PATH", &path), ("FASTMOOR_CORE_UNITS", "2")])).unwrap();
    assert!(lines.contains(&"cargo:rustc-link-lib=static=fastmoor_core".to_string()));
    let lib = std::fs::read(dir.join("out/libfastmoor_core.a")).unwrap();
    assert!(lib.starts_with(b"!<arch>\n"));
    for symbol in ["fm_a", "fm_b"] {
        assert!(lib.windows(symbol.len()).any(|w| w == symbol.as_bytes()), "{symbol} is in the archive");
    }
    let _ = std::fs::remove_dir_all(&dir);
}

#[test]
fn at_most_num_jobs_compilers_at_once() {
    let _serial = serial();
    let dir = scratch("jobs");
    let log = dir.join("running");
    std::fs::create_dir_all(&log).unwrap();
    // Each compile marks itself running for a moment and records how many ran.
    script(
        &dir,
        "c++",
        &format!(
            "[ \"$1\" = --version ] && exit 0\nmkdir {log}/$$; ls {log} | wc -l >> {log}.max; sleep 0.2; rmdir {log}/$$\n{FAKE_CXX}",
            log = log.display()
        ),
    );
    script(&dir, "ar", FAKE_AR);
    let src = core(&dir, false);
    // The small core has two sources and no hot ones: at most two units.
    for (jobs, units) in [(1, "4"), (2, "4"), (3, "1")] {
        let _ = std::fs::remove_file(dir.join("running.max"));
        run(&src, &env(&dir, jobs, &[("FASTMOOR_CORE_UNITS", units)])).unwrap();
        let counts = std::fs::read_to_string(dir.join("running.max")).unwrap();
        let max = counts.lines().filter_map(|l| l.trim().parse::<usize>().ok()).max().unwrap();
        let compiles = counts.lines().count();
        assert!(max <= jobs, "jobs {jobs}: {max} compilers at once");
        let expected_units = 2.min(units.parse::<usize>().unwrap()).min(jobs);
        assert_eq!(compiles, expected_units, "jobs {jobs}, units {units}");
    }
    let _ = std::fs::remove_dir_all(&dir);
}

#[test]
fn hot_sources_optimised_per_compiler() {
    let _serial = serial();
    let dir = scratch("hot");
    let src = dir.join("src");
    std::fs::create_dir_all(src.join("syntax")).unwrap();
    // Two hot sources, a parser production and a generator.
    let files = [("bridge.cpp", 1000), ("syntax/token.cpp", 1000), ("syntax/parse_type.cpp", 2000), ("derive.cpp", 8000)];
    for (file, size) in files {
        std::fs::write(src.join(file), format!("// {}\n", "x".repeat(size))).unwrap();
    }
    let log = dir.join("args.log");
    let fake_ar = script(&dir, "ar", FAKE_AR);
    let fake_cxx = |version: &str| {
        let _ = std::fs::remove_file(&log);
        script(
            &dir,
            "c++",
            &format!("if [ \"$1\" = --version ]; then echo '{version}'; exit 0; fi\necho \"$@\" >> {}\n{FAKE_CXX}", log.display()),
        );
    };
    let includes = |unit: &str| -> Vec<String> {
        let text = std::fs::read_to_string(dir.join("out").join(unit)).unwrap();
        text.lines()
            .filter_map(|l| {
                if l.starts_with("#pragma GCC optimize") {
                    return Some(l.to_string());
                }
                let file = l.strip_prefix("#include \"")?.strip_suffix('"')?;
                Some(Path::new(file).strip_prefix(&src).unwrap().display().to_string())
            })
            .collect()
    };
    let vars: &[(&str, &str)] = &[("AR", &fake_ar.display().to_string())];

    // g++: one unit at -Og, the hot sources first, the rest in a region
    // compiled at -O0.
    fake_cxx("g++ (GCC) 12.2.0");
    run(&src, &env(&dir, 4, vars)).unwrap();
    let args = std::fs::read_to_string(&log).unwrap();
    assert_eq!(args.lines().count(), 1, "{args}");
    assert!(args.starts_with("-Og ") && args.contains("core0.cpp"), "{args}");
    assert_eq!(
        includes("core0.cpp"),
        ["bridge.cpp", "syntax/token.cpp", "#pragma GCC optimize (\"O0\")", "derive.cpp", "syntax/parse_type.cpp"]
    );

    // clang++: the hot sources alone in a unit at -O1, beside the rest at -O0.
    fake_cxx("Debian clang version 14.0.6");
    run(&src, &env(&dir, 4, vars)).unwrap();
    let args = std::fs::read_to_string(&log).unwrap();
    let hot_line = args.lines().find(|l| l.contains("hot0.cpp")).expect("a hot unit");
    assert!(hot_line.starts_with("-O1 "), "{hot_line}");
    let cold_line = args.lines().find(|l| l.contains("cold0.cpp")).expect("a cold unit");
    assert!(cold_line.starts_with("-O0 "), "{cold_line}");
    assert_eq!(includes("hot0.cpp"), ["bridge.cpp", "syntax/token.cpp"]);
    assert_eq!(includes("cold0.cpp"), ["derive.cpp", "syntax/parse_type.cpp"]);

    // A level on request: every source at that level in one unit, no
    // region, whatever the compiler; an unknown level keeps the plan.
    let all = ["bridge.cpp", "derive.cpp", "syntax/parse_type.cpp", "syntax/token.cpp"];
    let cases: &[(&str, &str, &str)] = &[
        ("g++ (GCC) 12.2.0", "0", "-O0 "),
        ("g++ (GCC) 12.2.0", "O0", "-O0 "),
        ("g++ (GCC) 12.2.0", "O2", "-O2 "),
        ("g++ (GCC) 12.2.0", " -O1", "-O1 "),
        ("Debian clang version 14.0.6", "Og", "-Og "),
        ("Debian clang version 14.0.6", "2", "-O2 "),
    ];
    for (version, level, flag) in cases {
        fake_cxx(version);
        run(&src, &env(&dir, 4, &[vars[0], ("FASTMOOR_CORE_OPT", level)])).unwrap();
        let args = std::fs::read_to_string(&log).unwrap();
        assert_eq!(args.lines().count(), 1, "{version}, {level}: {args}");
        assert!(args.starts_with(flag) && args.contains("core0.cpp"), "{version}, {level}: {args}");
        assert_eq!(includes("core0.cpp"), all, "{version}, {level}");
    }
    fake_cxx("g++ (GCC) 12.2.0");
    run(&src, &env(&dir, 4, &[vars[0], ("FASTMOOR_CORE_OPT", "O9")])).unwrap();
    let args = std::fs::read_to_string(&log).unwrap();
    assert!(args.starts_with("-Og "), "{args}");
    assert!(includes("core0.cpp").contains(&"#pragma GCC optimize (\"O0\")".to_string()));
    let _ = std::fs::remove_dir_all(&dir);
}
