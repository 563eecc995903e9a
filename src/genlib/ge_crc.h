// CRC-16 and file-name extensions.
#pragma once
