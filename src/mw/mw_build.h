// What the program was built with, for code that must work otherwise under
// a checker: whether AddressSanitizer is in (pools that would hide a use
// after free, threads whose start a forked process could inherit midway).
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define MW_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MW_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef MW_ADDRESS_SANITIZER
constexpr bool mw_address_sanitizer = true;
#else
constexpr bool mw_address_sanitizer = false;
#endif
