// tests/sanitizer.h -- whether this test build runs under AddressSanitizer, whose shadow memory and
// quarantine make a program's peak memory (and address-space limits) say nothing about its own.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define FERNLEAF_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FERNLEAF_ASAN 1
#endif
#endif
#ifndef FERNLEAF_ASAN
#define FERNLEAF_ASAN 0
#endif

namespace test_build {
// Peak memory of a process of this build is the program's own (no sanitizer's memory in it).
inline constexpr bool kMemoryIsTheProgramsOwn = !FERNLEAF_ASAN;
}  // namespace test_build
