// Product-term sets: small lists of fanin terms of one sum with an owner
// node, in which the expander-cover and coset searches gather candidate
// groups.

#include "mls/mls_pt.h"

mls_pterm_set* mls_create_set(mls_node* owner, mls_pterm_set** list) {
  auto* s = mls_alloc_of<mls_pterm_set>();
  s->owner = owner;
  s->next = *list;
  *list = s;
  return s;
}

mls_set_member* mls_create_member(mls_term* term, int value, mls_set_member* next) {
  auto* m = mls_alloc_of<mls_set_member>();
  m->term = term;
  m->value = value;
  m->next = next;
  return m;
}

mls_pterm_set* mls_add_pterm_into_set(mls_term* term, int value, mls_pterm_set* set) {
  set->head = mls_create_member(term, value, set->head);
  if (set->tail == nullptr) set->tail = set->head;
  ++set->count;
  return set;
}

int mls_pterm_is_in_set(const mls_term* term, const mls_pterm_set* set) {
  for (const mls_set_member* m = set->head; m != nullptr; m = m->next) {
    mls_charge(1);
    if (m->term == term) return 1;
  }
  return 0;
}

int mls_pterms_are_not_in_same_set(const mls_term* a, const mls_term* b, const mls_pterm_set* list) {
  for (const mls_pterm_set* s = list; s != nullptr; s = s->next)
    if (mls_pterm_is_in_set(a, s) && mls_pterm_is_in_set(b, s)) return 0;
  return 1;
}

mls_pterm_set** mls_find_largest_set(mls_pterm_set** list) {
  mls_pterm_set** best = nullptr;
  for (mls_pterm_set** link = list; *link != nullptr; link = &(*link)->next) {
    mls_charge(1);
    if ((*link)->count > 0 && (best == nullptr || (*link)->count > (*best)->count)) best = link;
  }
  return best;
}

mls_pterm_set* mls_merge_sets(mls_pterm_set* a, mls_pterm_set* b) {
  if (b->head == nullptr) return a;
  if (a->tail != nullptr)
    a->tail->next = b->head;
  else
    a->head = b->head;
  a->tail = b->tail;
  a->count += b->count;
  // The members move: b is left empty, so that deleting both sets frees
  // each member once.
  b->head = b->tail = nullptr;
  b->count = 0;
  return a;
}

void mls_delete_pterm_from_sets(const mls_term* term, mls_pterm_set** list) {
  mls_pterm_set** link = list;
  while (*link != nullptr) {
    mls_pterm_set* s = *link;
    mls_set_member* prev = nullptr;
    mls_set_member* m = s->head;
    while (m != nullptr && m->term != term) {
      mls_charge(1);
      prev = m;
      m = m->next;
    }
    if (m == nullptr) {
      link = &s->next;
      continue;
    }
    if (--s->count <= 1) {
      // A set of one member groups nothing: it goes, and the walk goes on
      // with the set that took its place.
      *link = s->next;
      mls_delete_set(&s);
      continue;
    }
    (prev != nullptr ? prev->next : s->head) = m->next;
    if (s->tail == m) s->tail = prev;
    mls_free(&m);
    link = &s->next;
  }
}

void mls_delete_set(mls_pterm_set** set) {
  mls_pterm_set* s = *set;
  if (s == nullptr) return;
  mls_set_member* m = s->head;
  while (m != nullptr) {
    mls_set_member* next = m->next;
    mls_free(&m);
    m = next;
  }
  if (s->owner != nullptr) mls_del_node(&s->owner);
  mls_free(set);
}

void mls_delete_all_sets(mls_pterm_set** list) {
  while (*list != nullptr) {
    mls_pterm_set* s = *list;
    *list = s->next;
    mls_delete_set(&s);
  }
}
