//! Differential tester of `#[fastmoor]`, rustc as the oracle.
//!
//!     fastmoor-differential run N SEED   # generate, check, reduce failures
//!     fastmoor-differential replay       # compile and run tests/differential/found/*.rs
//!
//! Run from the repository root (scripts/differential.sh does that).

mod body;
mod gen;
mod harness;
mod model;
mod reduce;
mod render;
mod rng;
mod runtime;

use std::collections::BTreeMap;
use std::path::{Path, PathBuf};
use std::time::Instant;

use harness::{compile_and_run, crate_source, old_edition, signature, Env, Outcome, EDITIONS};
use model::Item;
use render::Mode;

const BATCH: usize = 250;
const REDUCE_PER_SIGNATURE: usize = 1;
const THREADS: usize = 8;

/// One failure of one item in one edition.
#[derive(Clone)]
struct Failure {
    item: Item,
    edition: &'static str,
    sig: String,
    detail: String,
}

fn in_edition(item: &Item, edition: &str) -> bool {
    !item.old_edition || old_edition(edition)
}

/// Compiles (and runs) `items` in one crate.
fn check(env: &Env, dir: &Path, items: &[&Item], mode: Mode, edition: &str) -> (Outcome, harness::Source) {
    let src = crate_source(items, mode, edition);
    let out = compile_and_run(env, dir, &src.text, mode, edition, true);
    (out, src)
}

/// The items of a failing crate that fail: by the lines the diagnostics
/// point at and the run's reports, then by bisection for whatever the
/// remaining crate still fails with.
fn culprits(env: &Env, dir: &Path, items: &[&Item], mode: Mode, edition: &str) -> BTreeMap<usize, (String, String)> {
    let mut found = BTreeMap::new();
    let (out, src) = check(env, dir, items, mode, edition);
    if out.ok() {
        return found;
    }
    for e in &out.errors {
        if let Some(id) = e.line.and_then(|l| src.item_at(l)) {
            found.entry(id).or_insert_with(|| (signature(&e.msg), e.msg.clone()));
        }
    }
    for (id, whats) in &out.run_failures {
        found.entry(*id).or_insert_with(|| (format!("run: {}", signature(&whats[0])), whats.join("; ")));
    }
    let rest: Vec<&Item> = items.iter().copied().filter(|i| !found.contains_key(&i.id)).collect();
    if rest.is_empty() {
        return found;
    }
    if rest.len() < items.len() {
        let (out2, _) = check(env, dir, &rest, mode, edition);
        if out2.ok() {
            return found;
        }
    }
    if rest.len() == 1 {
        let first = out.errors.first().map(|e| e.msg.clone()).or(out.run_crash.clone()).unwrap_or_default();
        found.insert(rest[0].id, (signature(&first), first));
        return found;
    }
    let (a, b) = rest.split_at(rest.len() / 2);
    found.extend(culprits(env, dir, a, mode, edition));
    found.extend(culprits(env, dir, b, mode, edition));
    found
}

/// Does `item` alone still fail with fastmoor (signature `sig`) while its
/// plain version passes?
fn still_fails(env: &Env, dir: &Path, item: &Item, edition: &str, sig: &str) -> bool {
    let (plain, _) = check(env, &dir.join("plain"), &[item], Mode::Plain, edition);
    if !plain.ok() {
        return false;
    }
    let (fm, _) = check(env, &dir.join("fm"), &[item], Mode::Fastmoor, edition);
    if let Some(run_sig) = sig.strip_prefix("run: ") {
        return fm.run_failures.values().flatten().any(|w| signature(w) == run_sig);
    }
    fm.errors.iter().any(|e| signature(&e.msg) == sig)
}

fn reduce(env: &Env, f: &Failure, slot: usize) -> Item {
    let mut cur = f.item.clone();
    let base = env.work.join(format!("reduce/{}", slot));
    loop {
        let cands = reduce::candidates(&cur);
        let size = reduce::size(&cur);
        let cands: Vec<Item> = cands.into_iter().filter(|c| reduce::size(c) < size).collect();
        let mut next = None;
        for chunk in cands.chunks(THREADS) {
            let ok: Vec<bool> = std::thread::scope(|s| {
                let hs: Vec<_> = chunk
                    .iter()
                    .enumerate()
                    .map(|(i, c)| {
                        let dir = base.join(i.to_string());
                        s.spawn(move || still_fails(env, &dir, c, f.edition, &f.sig))
                    })
                    .collect();
                hs.into_iter().map(|h| h.join().unwrap()).collect()
            });
            if let Some(i) = ok.iter().position(|b| *b) {
                next = Some(chunk[i].clone());
                break;
            }
        }
        match next {
            Some(n) => cur = n,
            None => return cur,
        }
    }
}

fn slug(sig: &str) -> String {
    let s: String = sig
        .chars()
        .map(|c| if c.is_ascii_alphanumeric() { c.to_ascii_lowercase() } else { '-' })
        .collect();
    let mut out = String::new();
    for part in s.split('-').filter(|p| !p.is_empty()) {
        if out.len() > 50 {
            break;
        }
        if !out.is_empty() {
            out.push('-');
        }
        out.push_str(part);
    }
    out
}

/// Writes the reduced case (the item, its checks and `main`; `replay` puts
/// the shared prelude of its edition before it); returns its path.
fn write_case(repo: &Path, f: &Failure, item: &Item, seed: u64) -> PathBuf {
    let dir = repo.join("tests/differential/found");
    std::fs::create_dir_all(&dir).unwrap();
    let src = crate_source(&[item], Mode::Fastmoor, f.edition);
    let body = src.text.strip_prefix(&harness::prelude(Mode::Fastmoor, f.edition)).unwrap_or(&src.text);
    let path = dir.join(format!("{}-{}-s{}-i{}.rs", slug(&f.sig), f.edition, seed, item.id));
    let what = f.detail.replace('\n', " ");
    let text = format!(
        "// fails: {}\n// edition: {}\n// signature: {}\n// seed {} item {}\n{}",
        what, f.edition, f.sig, seed, f.item.id, body
    );
    std::fs::write(&path, text).unwrap();
    path
}

fn run(repo: &Path, n: usize, seed: u64) -> i32 {
    let t0 = Instant::now();
    let env = harness::setup(repo);
    println!("fastmoor built in {:.1}s", t0.elapsed().as_secs_f64());
    let mut rng = rng::Rng::new(seed);
    let items: Vec<Item> = (0..n).map(|i| gen::item(&mut rng, i)).collect();
    let bodies = items.iter().filter(|i| i.body.is_some()).count();
    let runtime = items.iter().filter(|i| i.runtime).count();
    let mut gen_bugs: Vec<(usize, &str, String)> = Vec::new();
    let mut failures: Vec<Failure> = Vec::new();
    for (b, batch) in items.chunks(BATCH).enumerate() {
        // The self-check: the plain program must pass in every edition.
        let plain_bad: Vec<BTreeMap<usize, (String, String)>> = std::thread::scope(|s| {
            let env = &env;
            let hs: Vec<_> = EDITIONS
                .iter()
                .map(|ed| {
                    let its: Vec<&Item> = batch.iter().filter(|i| in_edition(i, ed)).collect();
                    let dir = env.work.join(format!("batch/plain-{}", ed));
                    s.spawn(move || culprits(env, &dir, &its, Mode::Plain, ed))
                })
                .collect();
            hs.into_iter().map(|h| h.join().unwrap()).collect()
        });
        let mut excluded = std::collections::BTreeSet::new();
        for (ed, bad) in EDITIONS.iter().zip(&plain_bad) {
            for (id, (_, msg)) in bad {
                gen_bugs.push((*id, ed, msg.clone()));
                excluded.insert(*id);
            }
        }
        let fm_bad: Vec<BTreeMap<usize, (String, String)>> = std::thread::scope(|s| {
            let env = &env;
            let excluded = &excluded;
            let hs: Vec<_> = EDITIONS
                .iter()
                .map(|ed| {
                    let its: Vec<&Item> = batch.iter().filter(|i| in_edition(i, ed) && !excluded.contains(&i.id)).collect();
                    let dir = env.work.join(format!("batch/fm-{}", ed));
                    s.spawn(move || culprits(env, &dir, &its, Mode::Fastmoor, ed))
                })
                .collect();
            hs.into_iter().map(|h| h.join().unwrap()).collect()
        });
        for (ed, bad) in EDITIONS.iter().zip(&fm_bad) {
            for (id, (sig, msg)) in bad {
                let item = batch.iter().find(|i| i.id == *id).unwrap().clone();
                failures.push(Failure { item, edition: ed, sig: sig.clone(), detail: msg.clone() });
            }
        }
        println!(
            "batch {}: {} items, {} generator faults, {} fastmoor failures so far ({:.1}s)",
            b,
            batch.len(),
            excluded.len(),
            failures.len(),
            t0.elapsed().as_secs_f64()
        );
    }
    for (id, ed, msg) in &gen_bugs {
        println!("GENERATOR FAULT item {} edition {}: {}", id, ed, msg);
    }
    // Group by signature; confirm and reduce a few of each.
    let mut by_sig: BTreeMap<String, Vec<&Failure>> = BTreeMap::new();
    for f in &failures {
        by_sig.entry(f.sig.clone()).or_default().push(f);
    }
    let mut confirmed = 0;
    let known = known_signatures(repo);
    for (sig, fs) in &by_sig {
        let mut eds: Vec<&str> = fs.iter().map(|f| f.edition).collect();
        eds.sort();
        eds.dedup();
        let mut ids: Vec<usize> = fs.iter().map(|f| f.item.id).collect();
        ids.sort();
        ids.dedup();
        println!("FAILURE [{}] items {:?} editions {:?}", sig, ids, eds);
        let mut reduced = 0;
        if let Some(p) = known.get(sig) {
            println!("  known: {}", p);
            continue;
        }
        for f in fs {
            if reduced >= REDUCE_PER_SIGNATURE {
                break;
            }
            if !still_fails(&env, &env.work.join("confirm"), &f.item, f.edition, &f.sig) {
                println!("  item {} ({}) does not fail alone", f.item.id, f.edition);
                continue;
            }
            confirmed += 1;
            let small = reduce(&env, f, 0);
            let path = write_case(repo, f, &small, seed);
            println!("  reduced item {} ({}): {}", f.item.id, f.edition, path.display());
            println!("    {}", f.detail);
            for line in render::render_item(&small, Mode::Fastmoor).lines() {
                println!("    | {}", line);
            }
            reduced += 1;
        }
    }
    println!(
        "seed {}: {} items ({} with #[pinned_drop] bodies, {} run-time), editions {:?}, {} generator faults, {} fastmoor failures in {} groups, {:.1}s",
        seed,
        n,
        bodies,
        runtime,
        EDITIONS,
        gen_bugs.len(),
        failures.len(),
        by_sig.len(),
        t0.elapsed().as_secs_f64()
    );
    let _ = std::fs::remove_dir_all(&env.work);
    if !gen_bugs.is_empty() {
        return 2;
    }
    if confirmed > 0 || !failures.is_empty() {
        1
    } else {
        0
    }
}

/// The signatures of the cases already in `found/`: those are not reduced again.
fn known_signatures(repo: &Path) -> BTreeMap<String, String> {
    let mut out = BTreeMap::new();
    if let Ok(d) = std::fs::read_dir(repo.join("tests/differential/found")) {
        for e in d.filter_map(|e| e.ok()) {
            let text = std::fs::read_to_string(e.path()).unwrap_or_default();
            if let Some(sig) = text.lines().find_map(|l| l.strip_prefix("// signature: ")) {
                out.insert(sig.to_string(), e.file_name().to_string_lossy().to_string());
            }
        }
    }
    out
}

/// Compiles and runs every case in `found/`: reports which still fail.
fn replay(repo: &Path) -> i32 {
    let env = harness::setup(repo);
    let dir = repo.join("tests/differential/found");
    let mut paths: Vec<PathBuf> = std::fs::read_dir(&dir)
        .map(|d| d.filter_map(|e| e.ok()).map(|e| e.path()).filter(|p| p.extension().is_some_and(|x| x == "rs")).collect())
        .unwrap_or_default();
    paths.sort();
    let mut failing = 0;
    for p in &paths {
        let text = std::fs::read_to_string(p).unwrap();
        let edition = text.lines().find_map(|l| l.strip_prefix("// edition: ")).unwrap_or("2021").trim().to_string();
        // A case written without the prelude gets the one of its edition.
        let text = if text.contains("#![deny(warnings)]") {
            text
        } else {
            format!("{}{}", harness::prelude(Mode::Fastmoor, &edition), text)
        };
        let out = compile_and_run(&env, &env.work.join("replay"), &text, Mode::Fastmoor, &edition, true);
        let name = p.file_name().unwrap().to_string_lossy();
        if out.ok() {
            println!("passes now: {}", name);
        } else {
            failing += 1;
            let first = out
                .errors
                .first()
                .map(|e| e.msg.clone())
                .or_else(|| out.run_failures.values().flatten().next().cloned())
                .or(out.run_crash.clone())
                .unwrap_or_default();
            println!("fails:      {}: {}", name, first);
        }
    }
    println!("{} of {} cases fail", failing, paths.len());
    if failing > 0 {
        1
    } else {
        0
    }
}

fn main() {
    let args: Vec<String> = std::env::args().skip(1).collect();
    if std::env::var("DIFFERENTIAL_SKIP_KNOWN").is_ok_and(|v| v == "1") {
        model::SKIP_KNOWN.store(true, std::sync::atomic::Ordering::Relaxed);
        println!("leaving out the shapes of known faults");
    }
    let repo = std::env::var("REPO").map(PathBuf::from).unwrap_or_else(|_| std::env::current_dir().unwrap());
    let code = match args.first().map(|s| s.as_str()) {
        Some("replay") => replay(&repo),
        Some("run") => {
            let n = args.get(1).and_then(|s| s.parse().ok()).unwrap_or(200);
            let seed = args.get(2).and_then(|s| s.parse().ok()).unwrap_or(1);
            run(&repo, n, seed)
        }
        Some("show") => {
            // Prints one item of a seed, both modes: for debugging the generator.
            let n: usize = args.get(1).and_then(|s| s.parse().ok()).unwrap_or(0);
            let seed = args.get(2).and_then(|s| s.parse().ok()).unwrap_or(1);
            let mut rng = rng::Rng::new(seed);
            let items: Vec<Item> = (0..=n).map(|i| gen::item(&mut rng, i)).collect();
            println!("{}", render::render_item(&items[n], Mode::Fastmoor));
            println!("// ---- plain\n{}", render::render_item(&items[n], Mode::Plain));
            0
        }
        _ => {
            eprintln!("usage: fastmoor-differential run N SEED | replay | show ITEM SEED");
            2
        }
    };
    std::process::exit(code);
}
