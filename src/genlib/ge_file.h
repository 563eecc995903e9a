// File and directory access.
#pragma once
