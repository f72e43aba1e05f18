// Bounded copies into the fixed character fields of the records.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

// Copies at most n - 1 bytes of src into dst[n] and always terminates it.
inline void copyText(char* dst, size_t n, const char* src) {
    if (n == 0) return;
    size_t len = src ? strnlen(src, n - 1) : 0;
    std::memcpy(dst, src ? src : "", len);
    dst[len] = '\0';
}

template <size_t N>
inline void copyText(char (&dst)[N], const char* src) {
    copyText(dst, N, src);
}

template <size_t N>
inline void copyText(char (&dst)[N], const std::string& src) {
    copyText(dst, N, src.c_str());
}
