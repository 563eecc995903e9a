// Window titles, untitled names, busy cursor, boxes and shell notices.
#pragma once
