// Debug output file.
#pragma once
