// A misspelt type in a field is the one error: the projection methods,
// called on a struct and an enum with type and const parameters, add no
// "type annotations needed" for the parameters that field no longer uses.
use std::pin::Pin;

use fastmoor::fastmoor;

#[fastmoor(project_replace)]
struct MailBody<T, const N: usize> {
    #[pin]
    mail: Mailbox<T>,
    count: [u8; N],
}

#[fastmoor(project = KindProj, project_ref = KindRef)]
enum Kind<T> {
    Letter(#[pin] Mailbox<T>),
    Empty,
}

fn count<T, const N: usize>(body: Pin<&mut MailBody<T, N>>) -> usize {
    let n = body.as_ref().project_ref().count.len();
    let _ = body.project();
    n
}

fn kind<T>(k: Pin<&mut Kind<T>>) -> bool {
    matches!(k.project(), KindProj::Empty)
}

fn main() {}
