//! An intrusive list: the nodes carry their own links, live wherever their
//! owner puts them (here on the stack), and unlink themselves when dropped.
//!
//! A list that points into its nodes is only sound if a linked node never
//! moves and never disappears while linked. Pinning gives the first: the
//! links are a `#[pin]` field that holds `PhantomPinned`, so a `Node` is not
//! `Unpin` and cannot move once pinned. `PinnedDrop` gives the second: the
//! node's drop code (a plain `Drop` is forbidden on a `#[fastmoor]` type)
//! receives the node still pinned and takes it out of the list. The list's
//! own drop code unlinks every node left, so nodes may outlive it too.
//!
//! Run it with `cargo run --example intrusive`.

use std::cell::Cell;
use std::marker::{PhantomData, PhantomPinned};
use std::pin::{pin, Pin};
use std::ptr;

use fastmoor::{fastmoor, pinned_drop};

/// A place in a circular doubly linked list: the head's or a node's.
/// Null neighbours mean "not linked".
struct Links {
    prev: Cell<*const Links>,
    next: Cell<*const Links>,
    _pinned: PhantomPinned,
}

impl Links {
    const fn new() -> Self {
        Links { prev: Cell::new(ptr::null()), next: Cell::new(ptr::null()), _pinned: PhantomPinned }
    }

    fn is_linked(&self) -> bool {
        !self.next.get().is_null()
    }

    /// Takes this place out of its ring, joining its neighbours.
    fn unlink(&self) {
        if !self.is_linked() {
            return;
        }
        // SAFETY: the neighbours of a linked place are alive and pinned: a
        // node unlinks itself before it goes away, and the list unlinks every
        // node before it does.
        unsafe {
            (*self.prev.get()).next.set(self.next.get());
            (*self.next.get()).prev.set(self.prev.get());
        }
        self.prev.set(ptr::null());
        self.next.set(ptr::null());
    }
}

/// A value that can be linked into one `List<T>` at a time.
#[fastmoor(PinnedDrop)]
#[repr(C)] // `links` first: a pointer to it is a pointer to the node
struct Node<T> {
    #[pin]
    links: Links,
    value: T,
}

impl<T> Node<T> {
    fn new(value: T) -> Self {
        Node { links: Links::new(), value }
    }

    fn value(self: Pin<&Self>) -> &T {
        self.project_ref().value
    }

    fn is_linked(self: Pin<&Self>) -> bool {
        self.project_ref().links.is_linked()
    }
}

#[pinned_drop]
impl<T> PinnedDrop for Node<T> {
    fn drop(self: Pin<&mut Self>) {
        self.as_ref().project_ref().links.unlink();
    }
}

/// The list: its head is a place in the ring like the nodes', so it is
/// pinned too.
#[fastmoor(PinnedDrop)]
struct List<T> {
    #[pin]
    head: Links,
    nodes: PhantomData<*const Node<T>>,
}

impl<T> List<T> {
    fn new() -> Self {
        List { head: Links::new(), nodes: PhantomData }
    }

    /// Links `node` at the end. Panics if it is already in a list.
    fn push_back(self: Pin<&Self>, node: Pin<&Node<T>>) {
        assert!(!node.is_linked(), "the node is in a list already");
        let head = self.project_ref().head.get_ref();
        let head_ptr: *const Links = head;
        if !head.is_linked() {
            // An empty ring: the head alone, its own neighbour.
            head.prev.set(head_ptr);
            head.next.set(head_ptr);
        }
        // The pointer to the links is made from a pointer to the whole node,
        // so `values` may turn it back into one.
        let node_ptr: *const Node<T> = node.get_ref();
        // SAFETY: `node_ptr` comes from a live reference.
        let links_ptr = unsafe { ptr::addr_of!((*node_ptr).links) };
        let tail = head.prev.get();
        // SAFETY: `tail` is the head or a linked node, alive (see `unlink`);
        // `links_ptr` points into the pinned node, which unlinks itself
        // before it goes away.
        unsafe {
            (*links_ptr).prev.set(tail);
            (*links_ptr).next.set(head_ptr);
            (*tail).next.set(links_ptr);
        }
        head.prev.set(links_ptr);
    }

    /// The values of the linked nodes, first to last.
    fn values(self: Pin<&Self>) -> Vec<T>
    where
        T: Clone,
    {
        let head = self.project_ref().head.get_ref();
        let head_ptr: *const Links = head;
        let mut out = Vec::new();
        let mut at = head.next.get();
        while !at.is_null() && at != head_ptr {
            // SAFETY: every place in the ring but the head is the `links`
            // field of a live `Node<T>` (`#[repr(C)]`, first field), reached
            // through a pointer made from the whole node.
            unsafe {
                out.push((*at.cast::<Node<T>>()).value.clone());
                at = (*at).next.get();
            }
        }
        out
    }
}

impl<T> Default for List<T> {
    fn default() -> Self {
        List::new()
    }
}

#[pinned_drop]
impl<T> PinnedDrop for List<T> {
    fn drop(self: Pin<&mut Self>) {
        let this = self.as_ref().project_ref();
        let head = this.head.get_ref();
        let head_ptr: *const Links = head;
        // Unlink every node left, so none points at the head afterwards.
        while head.is_linked() && head.next.get() != head_ptr {
            // SAFETY: a linked node, alive (see `unlink`).
            unsafe { (*head.next.get()).unlink() };
        }
        head.unlink();
    }
}

fn main() {
    let list = pin!(List::new());
    let one = pin!(Node::new(1));
    let three = pin!(Node::new(3));
    list.as_ref().push_back(one.as_ref());
    {
        let two = pin!(Node::new(2));
        list.as_ref().push_back(two.as_ref());
        list.as_ref().push_back(three.as_ref());
        println!("linked: {:?}", list.as_ref().values());
        assert_eq!(list.as_ref().values(), [1, 2, 3]);
    } // `two` unlinks itself here
    println!("after node 2 was dropped: {:?}", list.as_ref().values());
    assert_eq!(list.as_ref().values(), [1, 3]);

    let four = pin!(Node::new(4));
    {
        let short_lived = pin!(List::new());
        short_lived.as_ref().push_back(four.as_ref());
        assert!(four.as_ref().is_linked());
    } // the list unlinks node 4 here
    println!("node {} outlived its list; still linked: {}", four.as_ref().value(), four.as_ref().is_linked());
    assert!(!four.as_ref().is_linked());
    assert_eq!(one.as_ref().value(), &1);
}
