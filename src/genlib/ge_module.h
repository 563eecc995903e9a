// Library module entry, error reporting, batch mode and the supervisor bridge.
#pragma once
