// Predicates no option decides: kept as written, one warning per distinct
// predicate at its first use, and only where it changes an expansion (the
// plain `cfg(test)` module at the end holds no attribute of ours).
#[fastmoor]
struct Unknown<T, U> {
    #[cfg(feature = "extra")]
    extra: T,
    #[cfg(feature = "extra")]
    extra_again: T,
    #[cfg_attr(unix, pin)]
    pinned_on_unix: U,
    #[cfg_attr(all(), pin)]
    pinned: T,
    #[cfg_attr(any(debug_assertions, all()), pin)]
    decided_anyway: T,
}

#[cfg(test)]
mod tests {
    #[fastmoor]
    struct InTests<T> {
        #[pin]
        a: T,
    }
}

#[cfg(target_os = "linux")]
mod plain {
    fn f() {}
}
