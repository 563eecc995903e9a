// File-type table and program file header.
#pragma once
