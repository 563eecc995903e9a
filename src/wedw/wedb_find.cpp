// The find-and-replace state of a document: created with the document and
// freed with it.  The search and replace themselves come with the editing
// commands.

#include "wedw/wed_doc.h"

wed_find_inst* wed_b_find_create_inst() { return wed_u_mem_new<wed_find_inst>(); }

void wed_b_find_delete_inst(wed_find_inst* find_text) { wed_u_mem_free(&find_text); }
