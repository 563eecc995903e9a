// Program and project paths.
#pragma once
