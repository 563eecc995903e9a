// Guarded allocator, fixed-size pools and module allocation lists.
#pragma once
