// The compiler database's hierarchy lookups with the fixtures of its tests.
#pragma once

#include "hrw/hrw_hpath.h"
#include "hrw/hrw_project.h"
#include "hrw_testsupport.h"
