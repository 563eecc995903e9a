// The user's assignments in the model: the assignment lists of the cells.

#include "mpp/mpp_internal.h"

void mpp_init_assign(mpp_assign_list* list, int count) {
  const int n = count > 0 ? count : 1;
  *list = mpp_assign_list{};
  list->capacity = count;
  list->texts = mpp_alloc_of<char*>(MPP_POOL_VOID, n + 1);
  list->assign_ids = mpp_alloc_of<int>(MPP_POOL_DBID, n);
  list->assign_index = mpp_alloc_of<int>(MPP_POOL_INT, n);
  list->part_ids = mpp_alloc_of<int>(MPP_POOL_DBID, n);
  list->chips = mpp_alloc_of<int>(MPP_POOL_INT, n);
  list->vpins = mpp_alloc_of<int>(MPP_POOL_VPIN, n);
  list->lab_row_col = mpp_alloc_of<int>(MPP_POOL_INT, n);
  list->types = mpp_alloc_of<int>(MPP_POOL_INT, n);
  list->values = mpp_alloc_of<int>(MPP_POOL_INT, n);
  list->attributes = mpp_alloc_of<at_struct>(MPP_POOL_ATTRIB, n);
  list->rdf_ids = mpp_alloc_of<int>(MPP_POOL_DBID, n);
  if (list->attributes != nullptr)
    for (int k = 0; k < n; ++k) ge_init_attribute_struct(&list->attributes[k]);
}
