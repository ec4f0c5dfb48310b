//! Run-pass: `Self` written in an item's fields, bounds and array lengths
//! stands for the item's own type in the generated projection types, and a
//! restricted visibility on a field keeps its `self`.
#![deny(warnings)]

use std::marker::PhantomPinned;
use std::pin::{pin, Pin};

use fastmoor::fastmoor;

/// A linked list whose tail names the type through `Self`.
#[fastmoor(project = NodeProj, project_ref = NodeProjRef)]
struct Node<T> {
    #[pin]
    value: T,
    next: Option<Box<Self>>,
}

/// `Self` in a bound and in a where clause.
#[fastmoor]
struct Keyed<K: PartialEq<Self>>
where
    K: Copy + Into<Self>,
{
    #[pin]
    key: K,
    pinned: PhantomPinned,
}

#[derive(Clone, Copy)]
struct Key(u8);

impl PartialEq<Keyed<Key>> for Key {
    fn eq(&self, other: &Keyed<Key>) -> bool {
        self.0 == other.key.0
    }
}

impl From<Key> for Keyed<Key> {
    fn from(key: Key) -> Self {
        Keyed { key, pinned: PhantomPinned }
    }
}

/// `Self` in an array length, in a struct and in an enum.
#[fastmoor(project_replace)]
struct Buf {
    #[pin]
    data: [u8; Self::LEN],
    used: [bool; Self::LEN],
}

impl Buf {
    const LEN: usize = 3;
}

#[fastmoor(project = ChunkProj)]
enum Chunk {
    Full(#[pin] [u8; Self::SIZE]),
    Partial { bytes: [u8; Self::SIZE], len: usize },
}

impl Chunk {
    const SIZE: usize = 2;
}

/// An enum whose variants hold `Self`.
#[fastmoor(project = TreeProj)]
enum Tree<T> {
    Leaf(#[pin] T),
    Branch(Box<Self>, Box<Self>),
}

#[test]
fn self_in_fields_bounds_and_lengths() {
    let mut list = pin!(Node { value: 1, next: Some(Box::new(Node { value: 2, next: None })) });
    let proj: NodeProj<'_, i32> = list.as_mut().project();
    let next: &mut Option<Box<Node<i32>>> = proj.next;
    next.as_mut().unwrap().value = 3;
    *proj.value.get_mut() += 10;
    let shared: NodeProjRef<'_, i32> = list.as_ref().project_ref();
    assert_eq!((*shared.value, shared.next.as_ref().unwrap().value), (11, 3));

    let keyed = pin!(Keyed::from(Key(4)));
    assert!(Key(4) == *keyed);
    let key: Pin<&Key> = keyed.as_ref().project_ref().key;
    assert_eq!(key.0, 4);

    let mut buf = pin!(Buf { data: [1, 2, 3], used: [false; 3] });
    let this = buf.as_mut().project();
    let data: Pin<&mut [u8; 3]> = this.data;
    this.used[0] = data[0] == 1;
    let old = buf.as_mut().project_replace(Buf { data: [0; Buf::LEN], used: [true; 3] });
    assert_eq!(old.used, [true, false, false]);

    let mut chunk = pin!(Chunk::Partial { bytes: [5, 6], len: 1 });
    match chunk.as_mut().project() {
        ChunkProj::Partial { bytes, len } => {
            bytes[*len] = 7;
            assert_eq!(*bytes, [5, 7]);
        }
        ChunkProj::Full(_) => unreachable!(),
    }
    assert!(matches!(Chunk::Full([0; 2]), Chunk::Full(_)));

    let mut tree = pin!(Tree::Branch(Box::new(Tree::Leaf(1)), Box::new(Tree::Leaf(2))));
    match tree.as_mut().project() {
        TreeProj::Branch(left, right) => {
            let (l, r): (&mut Box<Tree<i32>>, &mut Box<Tree<i32>>) = (left, right);
            std::mem::swap(l, r);
        }
        TreeProj::Leaf(_) => unreachable!(),
    }
    match &*tree {
        Tree::Branch(l, _) => assert!(matches!(**l, Tree::Leaf(2))),
        Tree::Leaf(_) => unreachable!(),
    }
}

mod restricted {
    use fastmoor::fastmoor;

    /// Every restricted visibility on a field; the projection fields copy them.
    #[fastmoor(project = VisProj)]
    pub struct Vis {
        #[pin]
        pub(self) a: u8,
        pub(in self) b: u8,
        pub(super) c: u8,
        pub(in crate::restricted) d: u8,
        pub(crate) e: u8,
    }

    impl Vis {
        pub(crate) fn new() -> Self {
            Vis { a: 1, b: 2, c: 3, d: 4, e: 5 }
        }

        pub(crate) fn sum(self: core::pin::Pin<&mut Self>) -> u8 {
            let this = self.project();
            *this.a + *this.b + *this.c + *this.d + *this.e
        }
    }
}

#[test]
fn restricted_field_visibilities_keep_their_paths() {
    let mut v = pin!(restricted::Vis::new());
    assert_eq!(v.as_mut().sum(), 15);
    let this = v.as_mut().project();
    *this.c += 1;
    *this.e += 1;
    assert_eq!(v.as_mut().sum(), 17);
}
