#pragma once

// VELQUIZ_UNDER_ASAN: this build runs under AddressSanitizer (gcc says so with a macro, clang
// through __has_feature).
#if defined(__SANITIZE_ADDRESS__)
#define VELQUIZ_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELQUIZ_UNDER_ASAN 1
#endif
#endif
