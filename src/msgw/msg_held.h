// Messages kept to be shown later: a text formatted already is shown as
// its id's message would be, and the locations waiting for a handle's next
// message are taken off it and put back.
#pragma once

#include "msgw/msg.h"

// As msg_msg for a text the id's format gave already (msg_get_text_msg,
// hidden segments included): a message kept to be shown later.
int msg_post_text(msg_handle handle, msg_id id, const char* text);

// The handle's pending locations, taken off it: the handle has none waiting
// and the caller owns the list until it puts it back.
struct msg_pending_locations {
  msg_location_node* first = nullptr;
  std::int16_t count = 0;
};
msg_pending_locations msg_take_pending_locations(msg_handle handle);
// Makes locations the handle's pending ones, those pending before freed.
void msg_put_pending_locations(msg_handle handle, msg_pending_locations locations);
