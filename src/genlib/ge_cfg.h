// Ini file and configuration access.
#pragma once
