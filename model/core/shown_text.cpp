/*
 * Makes arbitrary bytes displayable by walking them one UTF-8 character at a time. Both
 * conversions and the check share one validator, whose result of 0 marks a single byte to replace,
 * while valid characters are copied whole. Text for messages gets visible escapes, names get
 * Latin-1 letters or underscores.
 */
#include "model/core/shown_text.h"

#include <cstdio>

#include "model/core/text_io.h"

namespace {

// The length of the valid UTF-8 character at s[i], 0 when none starts there: an
// overlong form, a surrogate or a code point past U+10FFFF is no character either.
size_t characterLength(std::string_view s, size_t i) {
    const unsigned char c = (unsigned char)s[i];
    if (c < 0x80) return 1;
    size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // The second byte alone rules out the bad forms: E0 80 would be overlong, ED A0 starts a
        // surrogate, F4 90 lies past U+10FFFF.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Must precede the reads below: a sequence cut off by the end of the text counts as invalid.
    if (i + n > s.size()) return 0;
    const unsigned char second = (unsigned char)s[i + 1];
    if (second < lo || second > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (((unsigned char)s[i + k] & 0xC0) != 0x80) return 0;
    return n;
}

bool isShownControl(unsigned char c) {
    return (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F;
}

}  // namespace

bool needsShowing(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = (unsigned char)text[i];
        if (c < 0x80) {
            if (isShownControl(c)) return true;
            ++i;
            continue;
        }
        const size_t n = characterLength(text, i);
        if (n == 0) return true;
        i += n;
    }
    return false;
}

std::string shownText(std::string_view text) {
    if (!needsShowing(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = (unsigned char)text[i];
        const size_t n = c < 0x80 ? (isShownControl(c) ? 0 : 1) : characterLength(text, i);
        if (n > 0) {
            out.append(text.data() + i, n);
            i += n;
            continue;
        }
        if (c == 0 || c == (unsigned char)kNulStandIn) {
            out += "<NUL>";
        } else {
            char hex[8];
            // c is unsigned, so B0 prints as two digits and the four characters fit hex.
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
        // Only one byte is passed, so good text after a broken sequence survives: E2 82 41 gives
        // "\xE2\x82A".
        ++i;
    }
    return out;
}

std::string nameAsText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 8);
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char c = (unsigned char)bytes[i];
        const size_t n = c < 0x80 ? 1 : characterLength(bytes, i);
        // Control characters have n = 1 and must be caught here, before the copying branch; line
        // ends and tabs are replaced too.
        if (c < 0x20 || c == 0x7F || (n == 0 && c < 0xA0)) {
            out += '_';
        } else if (n == 0) {
            // A Latin-1 byte equals its code point, written here in two bytes: EF becomes C3 AF.
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        } else {
            out.append(bytes.data() + i, n);
            i += n;
            continue;
        }
        ++i;
    }
    return out;
}
