//! A `Future` combinator and the small executor that drives it.
//!
//! `Join` polls two futures until both are done and hands back both outputs.
//! Both inner futures are pinned fields (`#[pin]`): `project()` gives
//! `Pin<&mut A>` and `Pin<&mut B>` to poll them, and plain `&mut` references
//! to the output slots. No `unsafe` is needed anywhere in the combinator.
//!
//! The executor parks the thread until a waker (made from `std::task::Wake`)
//! unparks it.
//!
//! Run it with `cargo run --example future`.

use std::future::Future;
use std::pin::{pin, Pin};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Arc;
use std::task::{Context, Poll, Wake, Waker};
use std::thread::{self, Thread};
use std::time::{Duration, Instant};

use fastmoor::fastmoor;

/// Polls two futures until both are ready, then returns both outputs.
#[fastmoor]
struct Join<A: Future, B: Future> {
    #[pin]
    a: A,
    #[pin]
    b: B,
    a_output: Option<A::Output>,
    b_output: Option<B::Output>,
}

/// Waits for both futures.
fn join<A: Future, B: Future>(a: A, b: B) -> Join<A, B> {
    Join { a, b, a_output: None, b_output: None }
}

impl<A: Future, B: Future> Future for Join<A, B> {
    type Output = (A::Output, B::Output);

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Self::Output> {
        let this = self.project();
        // A finished future is not polled again: its output waits in its slot.
        if this.a_output.is_none() {
            if let Poll::Ready(out) = this.a.poll(cx) {
                *this.a_output = Some(out);
            }
        }
        if this.b_output.is_none() {
            if let Poll::Ready(out) = this.b.poll(cx) {
                *this.b_output = Some(out);
            }
        }
        if this.a_output.is_some() && this.b_output.is_some() {
            let a = this.a_output.take().expect("checked above");
            let b = this.b_output.take().expect("checked above");
            Poll::Ready((a, b))
        } else {
            Poll::Pending
        }
    }
}

/// Ready once its deadline has passed; a helper thread wakes the task then.
struct Sleep {
    deadline: Instant,
    timer_started: bool,
}

/// A future that is ready after `duration`.
fn sleep(duration: Duration) -> Sleep {
    Sleep { deadline: Instant::now() + duration, timer_started: false }
}

impl Future for Sleep {
    type Output = Duration;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Duration> {
        let now = Instant::now();
        if now >= self.deadline {
            return Poll::Ready(now.duration_since(self.deadline));
        }
        if !self.timer_started {
            self.timer_started = true;
            let (deadline, waker) = (self.deadline, cx.waker().clone());
            thread::spawn(move || {
                thread::sleep(deadline.saturating_duration_since(Instant::now()));
                waker.wake();
            });
        }
        Poll::Pending
    }
}

/// Pending `n` times, asking to be polled again each time, then ready with `n`.
struct YieldTimes(u32, u32);

impl Future for YieldTimes {
    type Output = u32;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<u32> {
        if self.1 == self.0 {
            return Poll::Ready(self.0);
        }
        self.1 += 1;
        cx.waker().wake_by_ref();
        Poll::Pending
    }
}

/// Wakes the executor's thread, and counts the wake-ups.
struct ThreadWaker {
    thread: Thread,
    wakes: AtomicUsize,
}

impl Wake for ThreadWaker {
    fn wake(self: Arc<Self>) {
        self.wake_by_ref();
    }

    fn wake_by_ref(self: &Arc<Self>) {
        self.wakes.fetch_add(1, Ordering::SeqCst);
        self.thread.unpark();
    }
}

/// Runs `future` on this thread until it is ready; returns its output and
/// how many times it was polled.
fn block_on<F: Future>(future: F) -> (F::Output, usize) {
    let mut future = pin!(future);
    let waker_state = Arc::new(ThreadWaker { thread: thread::current(), wakes: AtomicUsize::new(0) });
    let waker = Waker::from(Arc::clone(&waker_state));
    let mut cx = Context::from_waker(&waker);
    let mut polls = 0;
    loop {
        polls += 1;
        if let Poll::Ready(output) = future.as_mut().poll(&mut cx) {
            return (output, polls);
        }
        // A wake-up that came before `park` makes it return at once.
        thread::park();
    }
}

fn main() {
    let start = Instant::now();
    let ((late, yields), polls) = block_on(join(sleep(Duration::from_millis(20)), YieldTimes(3, 0)));
    let elapsed = start.elapsed();
    assert_eq!(yields, 3);
    assert!(polls > 4, "each yield needs a poll, and the timer one more");
    assert!(elapsed >= Duration::from_millis(20));
    println!("both futures done after {polls} polls: the yielding one after {yields} yields,");
    println!("the timer after {} ms ({} ms past its deadline)", elapsed.as_millis(), late.as_millis());
}
