// Binary field access and byte order.
#pragma once
