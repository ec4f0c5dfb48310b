//! An enum state machine: `AndThen` runs one future, feeds its output to a
//! closure that makes a second future, and runs that one.
//!
//! Every state that holds a future keeps it in a `#[pin]` field. The named
//! projection types (`project = ...`, `project_ref = ...`) are what the
//! `match` arms spell; `project_replace = ...` moves the closure out of the
//! first state by value when the first future is done, which a plain
//! `Pin<&mut Self>` could never do.
//!
//! Run it with `cargo run --example state_machine`.

use std::future::Future;
use std::pin::{pin, Pin};
use std::sync::Arc;
use std::task::{Context, Poll, Wake, Waker};
use std::thread::{self, Thread};

use fastmoor::fastmoor;

/// First `future`, then the future `then` makes from its output.
#[fastmoor(project = AndThenProj, project_ref = AndThenProjRef, project_replace = AndThenOwn)]
enum AndThen<A, F, B> {
    First {
        #[pin]
        future: A,
        then: F,
    },
    Second {
        #[pin]
        future: B,
    },
    Done,
}

impl<A, F, B> AndThen<A, F, B> {
    /// The state's name, for the log.
    fn state(self: Pin<&Self>) -> &'static str {
        match self.project_ref() {
            AndThenProjRef::First { .. } => "First",
            AndThenProjRef::Second { .. } => "Second",
            AndThenProjRef::Done => "Done",
        }
    }
}

impl<A, F, B> Future for AndThen<A, F, B>
where
    A: Future,
    F: FnOnce(A::Output) -> B,
    B: Future,
{
    type Output = B::Output;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<B::Output> {
        loop {
            match self.as_mut().project() {
                AndThenProj::First { future, .. } => {
                    let Poll::Ready(output) = future.poll(cx) else { return Poll::Pending };
                    // The first future is done: drop it in place and take the
                    // closure out by value.
                    let AndThenOwn::First { then, .. } = self.as_mut().project_replace(AndThen::Done) else {
                        unreachable!("the state was `First`")
                    };
                    self.set(AndThen::Second { future: then(output) });
                    println!("  -> {}", self.as_ref().state());
                }
                AndThenProj::Second { future } => {
                    let Poll::Ready(output) = future.poll(cx) else { return Poll::Pending };
                    self.set(AndThen::Done);
                    println!("  -> {}", self.as_ref().state());
                    return Poll::Ready(output);
                }
                AndThenProj::Done => panic!("`AndThen` polled after it completed"),
            }
        }
    }
}

/// Runs `future`, then the future that `then` makes from its output.
fn and_then<A: Future, F: FnOnce(A::Output) -> B, B: Future>(future: A, then: F) -> AndThen<A, F, B> {
    AndThen::First { future, then }
}

/// Pending once, then ready with its value: a stand-in for a request.
struct Request<T> {
    name: &'static str,
    value: Option<T>,
    asked: bool,
}

/// A request answered on its second poll.
fn request<T>(name: &'static str, value: T) -> Request<T> {
    Request { name, value: Some(value), asked: false }
}

impl<T: Unpin> Future for Request<T> {
    type Output = T;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<T> {
        if !self.asked {
            self.asked = true;
            println!("  {}: waiting", self.name);
            cx.waker().wake_by_ref();
            return Poll::Pending;
        }
        println!("  {}: answered", self.name);
        Poll::Ready(self.value.take().expect("polled after it completed"))
    }
}

/// Unparks the executor's thread.
struct ThreadWaker(Thread);

impl Wake for ThreadWaker {
    fn wake(self: Arc<Self>) {
        self.0.unpark();
    }
}

/// Runs `future` on this thread until it is ready.
fn block_on<F: Future>(future: F) -> F::Output {
    let mut future = pin!(future);
    let waker = Waker::from(Arc::new(ThreadWaker(thread::current())));
    let mut cx = Context::from_waker(&waker);
    loop {
        if let Poll::Ready(output) = future.as_mut().poll(&mut cx) {
            return output;
        }
        thread::park();
    }
}

fn main() {
    let lookup = and_then(request("user id", 42u32), |id| request("orders of the user", vec![id * 10, id * 10 + 1]));
    let mut lookup = pin!(lookup);
    println!("state: {}", lookup.as_ref().state());
    let orders = block_on(lookup.as_mut());
    assert_eq!(orders, [420, 421]);
    assert_eq!(lookup.as_ref().state(), "Done");
    println!("orders: {orders:?}");
}
