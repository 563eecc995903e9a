// Id lists and symbol lists: counted arrays allocated with their head, each
// also linked into a global list of its kind so that the clean-up frees the
// ones a pass forgot.

#include <new>

#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_tree.h"

mdl_id_list* mdl_id_list_head = nullptr;
mdl_symbol_list* mdl_symbol_list_head = nullptr;

namespace {

// Allocates a zero-filled head with count elements behind it, linked at the
// head of its global list.
template <class List, class Element>
List* allocate_list(int count, List*& global_head, Element* List::*elements) {
  if (count < 0) count = 0;
  void* memory =
      ::operator new(sizeof(List) + sizeof(Element) * static_cast<std::size_t>(count), std::nothrow);
  if (memory == nullptr) {
    mdl_msg(MDL_MSG_OUT_OF_MEMORY);
    return nullptr;
  }
  auto* list = new (memory) List{};
  list->count = count;
  list->*elements = reinterpret_cast<Element*>(list + 1);
  for (int i = 0; i < count; ++i) new (&(list->*elements)[i]) Element{};
  list->next = global_head;
  if (global_head != nullptr) global_head->prev = list;
  global_head = list;
  return list;
}

template <class List>
void free_list(List** list, List*& global_head) {
  List* l = *list;
  if (l == nullptr) return;
  if (l->prev != nullptr) {
    l->prev->next = l->next;
  } else if (global_head == l) {
    global_head = l->next;
  }
  if (l->next != nullptr) l->next->prev = l->prev;
  l->~List();
  ::operator delete(l);
  *list = nullptr;
}

}  // namespace

mdl_id_list* mdl_alloc_id_list(int count) { return allocate_list(count, mdl_id_list_head, &mdl_id_list::id); }

void mdl_free_id_list(mdl_id_list** list) { free_list(list, mdl_id_list_head); }

mdl_symbol_list* mdl_alloc_symbol_list(int count) {
  return allocate_list(count, mdl_symbol_list_head, &mdl_symbol_list::symbol);
}

void mdl_free_symbol_list(mdl_symbol_list** list) { free_list(list, mdl_symbol_list_head); }

void mdl_free_all_symbol_lists() {
  while (mdl_symbol_list_head != nullptr) {
    mdl_symbol_list* head = mdl_symbol_list_head;
    mdl_free_symbol_list(&head);
  }
}

void mdl_free_all_id_lists() {
  while (mdl_id_list_head != nullptr) {
    mdl_id_list* head = mdl_id_list_head;
    mdl_free_id_list(&head);
  }
}
