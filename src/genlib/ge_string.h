// Strings, wildcards and name order.
#pragma once
