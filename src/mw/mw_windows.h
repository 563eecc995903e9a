// The whole window layer: include this to write against the Win32-style API.
#pragma once

#include "mw/mw_types.h"
#include "mw/mw_winconst.h"
#include "mw/mw_win.h"
#include "mw/mw_gdi.h"
#include "mw/mw_menu.h"
#include "mw/mw_mdi.h"
#include "mw/mw_rsrc.h"
#include "mw/mw_resource.h"
#include "mw/mw_box.h"
#include "mw/mw_file.h"
#include "mw/mw_profile.h"
#include "mw/mw_system.h"
#include "mw/mw_lib.h"
#include "mw/mw_kernel.h"
#include "mw/mw_ctl.h"
#include "mw/mw_dlg.h"
