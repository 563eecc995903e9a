// Memory of message records: allocation, compact locations, freeing.

#include <cstring>

#include "genlib/ge_alloc.h"
#include "genlib/ge_ui.h"
#include "msgw/msg_internal.h"

// Allocates, copies and frees the records behind messages and their locations. A full location
// becomes a compact node whose strings are separate blocks; such nodes wait in a circular list on
// a handle until msg_new_error_msg moves the whole list to a message, and msg_append_to_list puts
// that message on a null-terminated list. Freeing runs from the list through its messages and
// their locations down to the strings. A size of zero is reported and yields null.
void* msg_alloc(std::size_t size) {
  if (size == 0) {
    msg_msg(0, MSG_I_ZERO_ALLOC);
    return nullptr;
  }
  return ge_alloc(size);  // shows the out-of-memory notice itself on failure
}

void* msg_realloc(void* block, std::size_t size) { return ge_realloc(block, size); }

// Null text and lack of memory both give null, so a caller that must tell them apart checks text
// first. An empty text still gets a one-byte block.
char* msg_insert_text(const char* text) {
  if (text == nullptr) return nullptr;
  std::size_t length = std::strlen(text);
  char* copy = static_cast<char*>(msg_alloc(length + 1));
  if (copy != nullptr) std::memcpy(copy, text, length + 1);
  return copy;
}

// Takes the address of the pointer, not the pointer, although the parameter type accepts both. The
// caller's pointer becomes null, so a second call does nothing.
void msg_free(void* pointer_to_block) {
  if (pointer_to_block == nullptr) return;
  void** block = static_cast<void**>(pointer_to_block);
  if (*block != nullptr) ge_free_alloc_ptr(block);
  *block = nullptr;
}

bool msg_copy_field(char* field, std::size_t size, const char* text) {
  std::size_t length = text != nullptr ? std::strlen(text) : 0;
  // The terminator needs a byte too: a field of 8 takes 7 characters. A longer text leaves the
  // field as it was.
  if (length >= size) return false;
  if (length > 0) std::memcpy(field, text, length);
  field[length] = '\0';
  return true;
}

void msg_clear_location(msg_location* location) {
  std::memset(location, 0, sizeof *location);
  location->line = 1;
  location->column = 1;
}

// --- Compact locations ---------------------------------------------------------------

namespace {

// Each string must be null or own its block. The fields match those of copy_strings; one added
// there must be added here or it leaks.
void free_compact(msg_compact_location* c) {
  for (char** s : {&c->node_path, &c->file, &c->hierarchy_path, &c->design_name, &c->node_name,
                   &c->reserved, &c->port_name}) {
    msg_free(s);
  }
}

bool copy_strings(msg_compact_location* c, const msg_location* l) {
  struct Pair {
    char** target;
    const char* source;
  };
  const Pair pairs[] = {{&c->node_path, l->node_path},   {&c->file, l->file},
                        {&c->hierarchy_path, l->hierarchy_path},
                        {&c->design_name, l->design_name}, {&c->node_name, l->node_name},
                        {&c->reserved, l->reserved},     {&c->port_name, l->port_name}};
  for (const Pair& p : pairs) {
    *p.target = msg_insert_text(p.source);
    // The sources are arrays, never null, so null here means memory ran out. Copies made so far
    // are left for the caller to free.
    if (*p.target == nullptr) return false;
  }
  return true;
}

void copy_out(char* field, std::size_t size, const char* text) {
  std::size_t length = text != nullptr ? std::strlen(text) : 0;
  // Cuts where msg_copy_field refuses: ten characters into a field of 8 keep seven.
  if (length >= size) length = size - 1;
  if (length > 0) std::memcpy(field, text, length);
  field[length] = '\0';
}

}  // namespace

msg_location_node* msg_shrink_location(const msg_location* location) {
  auto* node = static_cast<msg_location_node*>(msg_alloc(sizeof(msg_location_node)));
  if (node == nullptr) return nullptr;
  msg_compact_location& c = node->location;
  c.kind = static_cast<std::int16_t>(location->kind);
  c.line = location->line;
  c.column = location->column;
  c.channel = location->channel;
  c.start_time = location->start_time;
  c.end_time = location->end_time;
  c.instance = location->instance;
  c.net = location->net;
  c.hierarchy_node = location->hierarchy_node;
  if (!copy_strings(&c, location)) {
    free_compact(&c);
    msg_free(&node);
    return nullptr;
  }
  return node;
}

void msg_expand_location(const msg_compact_location* c, msg_location* out) {
  msg_clear_location(out);
  out->kind = c->kind;
  out->line = c->line;
  out->column = c->column;
  out->channel = c->channel;
  out->start_time = c->start_time;
  out->end_time = c->end_time;
  out->instance = c->instance;
  out->net = c->net;
  out->hierarchy_node = c->hierarchy_node;
  copy_out(out->node_path, sizeof out->node_path, c->node_path);
  copy_out(out->file, sizeof out->file, c->file);
  copy_out(out->hierarchy_path, sizeof out->hierarchy_path, c->hierarchy_path);
  copy_out(out->design_name, sizeof out->design_name, c->design_name);
  copy_out(out->node_name, sizeof out->node_name, c->node_name);
  copy_out(out->reserved, sizeof out->reserved, c->reserved);
  copy_out(out->port_name, sizeof out->port_name, c->port_name);
}

// --- Freeing -------------------------------------------------------------------------

void msg_free_location_list(msg_location_node** first) {
  if (first == nullptr || *first == nullptr) return;
  msg_location_node* node = *first;
  // The first node's previous is the last node, so this ends the chain with null. A lone node is
  // its own previous, and the loop runs once.
  node->previous->next = nullptr;  // open the circle
  while (node != nullptr) {
    // msg_free sets node to null, so the link must be read first.
    msg_location_node* next = node->next;
    free_compact(&node->location);
    msg_free(&node);
    node = next;
  }
  *first = nullptr;
}

void msg_free_msg_list(msg_error_msg** first) {
  if (first == nullptr) return;
  msg_error_msg* message = *first;
  while (message != nullptr) {
    msg_error_msg* next = message->next;
    msg_free_location_list(&message->locations);
    msg_free(&message->text);
    msg_free(&message);
    message = next;
  }
  *first = nullptr;
}

void msg_free_error_structure(msg_error_struct* list, int free_record) {
  if (list == nullptr) return;
  msg_free_msg_list(&list->first);
  msg_free(&list->lines);
  list->last = list->present = list->display = nullptr;
  list->current_location = nullptr;
  list->message_count = list->line_count = list->line_capacity = list->selected = 0;
  // Only the local copy of list becomes null; the caller's pointer keeps the old address and must
  // be dropped.
  if (free_record) msg_free(&list);
}

void msg_append_to_list(msg_error_struct* list, msg_error_msg* message) {
  message->next = nullptr;
  message->previous = list->last;
  if (list->last != nullptr) {
    list->last->next = message;
  } else {
    list->first = message;
  }
  list->last = message;
  list->message_count++;
  // Taken after the increment, so numbers start at 1.
  message->number = static_cast<std::int16_t>(list->message_count);
  list->modified = 1;
}

// --- New messages ----------------------------------------------------------------------

msg_error_msg* msg_new_error_msg(msg_handle_record* record, const char* text, msg_type type) {
  auto* message = static_cast<msg_error_msg*>(msg_alloc(sizeof(msg_error_msg)));
  if (message == nullptr) return nullptr;
  // Made before the pending locations move, so a failure leaves them on the handle.
  message->text = msg_insert_text(text);
  if (message->text == nullptr) {
    msg_free(&message);
    return nullptr;
  }
  message->type = type;
  message->location_count = record->pending_count;
  message->locations = record->first_pending;
  // The message owns the circle now; if the record kept it too, it would be freed twice.
  record->pending_count = 0;
  record->first_pending = record->last_pending = nullptr;
  return message;
}
