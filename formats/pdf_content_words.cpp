// Reading a content stream word by word.
#include "formats/pdf_content_words.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// How much of what follows an EI is read to tell whether it ends the image.
const int kWordsLooked = 10;
const size_t kMostLooked = 512;

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v' || c == '\0';
}

bool isDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
           c == '}' || c == '/' || c == '%';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A sign, digits and at most one point, with a digit somewhere.
bool isNumber(const char* t, size_t n) {
    size_t i = 0, digits = 0;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    while (i < n && isDigit(t[i])) ++i, ++digits;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && isDigit(t[i])) ++i, ++digits;
    }
    return digits > 0 && i == n;
}

bool is(const char* t, size_t n, const char* word) {
    return std::strlen(word) == n && std::memcmp(t, word, n) == 0;
}

// Whether the EI at k of d[start, size) stands on its own: white space before it (or
// the start of the image), white space, a delimiter or the end after it.
bool standsAlone(const char* d, size_t start, size_t size, size_t k) {
    return d[k] == 'E' && d[k + 1] == 'I' && (k == start || isSpace(d[k - 1])) &&
           (k + 2 == size || isSpace(d[k + 2]) || isDelimiter(d[k + 2]));
}

// Whether a word holds what no content stream writes and image data often does: a
// control or high byte, or letters run together with other characters ("a1", "1e5").
bool oddWord(const char* t, size_t n) {
    bool letters = false, others = false;
    for (size_t k = 0; k < n; ++k) {
        const unsigned char c = (unsigned char)t[k];
        if (c < 32 || c >= 127) return true;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '*')
            letters = true;
        else
            others = true;
    }
    return letters && others;
}

// Whether what follows an EI reads as content: its first ten words (the least that
// stand between one inline image and the next) hold no odd word, no closing bracket
// of nothing and no hex string of other characters. Bytes of an image may hold " EI "
// by chance; what comes after such a one seldom reads so. Only the first bytes are
// looked at, so that data holding many such EIs is still read in one pass.
bool readsAsContent(const char* d, size_t size) {
    ContentWords words(d, std::min(size, kMostLooked));
    ContentWord w;
    for (int seen = 0; seen < kWordsLooked && words.next(w);) {
        if (w.kind == ContentWord::Space) continue;
        ++seen;
        const char* t = w.text;
        const size_t n = w.size;
        if (w.kind == ContentWord::Operator) {
            if (is(t, n, "ID")) return true;  // another image begins: no more to read
            if (oddWord(t, n)) return false;
        } else if (w.kind == ContentWord::Other) {
            if (t[0] == ')' || (t[0] == '>' && n == 1)) return false;
            if (t[0] == '<' && (n == 1 || t[1] != '<'))
                for (size_t k = 1; k < n && t[k] != '>'; ++k)
                    if (!std::isxdigit((unsigned char)t[k]) && !isSpace(t[k])) return false;
        }
    }
    return true;
}

}  // namespace

bool ContentWords::next(ContentWord& w) {
    if (at_ >= size_) return false;
    const char* d = data_;
    const size_t start = at_;
    w.text = d + start;
    w.kind = ContentWord::Other;
    if (image_ == 2) {
        // the one byte after ID, then the image's bytes up to the EI that stands
        // on its own between spaces and is followed by content
        image_ = 1;
        w.kind = ContentWord::Space;
        w.size = 1;
        ++at_;
        return true;
    }
    if (image_ == 1) {
        image_ = 0;
        // the first EI after which the stream reads as content; the last one when
        // none does, the end when there is none
        size_t k = size_;
        for (size_t at = start; at + 1 < size_; ++at) {
            if (!standsAlone(d, start, size_, at)) continue;
            k = at;
            if (readsAsContent(d + at + 2, size_ - at - 2)) break;
        }
        // the space before EI goes with it
        if (k > start && k < size_ && isSpace(d[k - 1])) --k;
        if (k > start) {
            at_ = k;
            w.size = k - start;
            return true;
        }
    }
    const char c = d[at_];
    if (isSpace(c)) {
        while (at_ < size_ && isSpace(d[at_])) ++at_;
        w.kind = ContentWord::Space;
    } else if (c == '%') {
        while (at_ < size_ && d[at_] != '\n' && d[at_] != '\r') ++at_;
        w.kind = ContentWord::Space;
    } else if (c == '(') {
        // brackets inside pair up; a backslash takes the byte after it
        int depth = 0;
        while (at_ < size_) {
            const char x = d[at_++];
            if (x == '\\') {
                if (at_ < size_) ++at_;
            } else if (x == '(') {
                ++depth;
            } else if (x == ')' && --depth == 0) {
                break;
            }
        }
    } else if (c == '<' || c == '>') {
        if (at_ + 1 < size_ && d[at_ + 1] == c) {
            at_ += 2;
        } else if (c == '<') {
            while (at_ < size_ && d[at_] != '>') ++at_;
            if (at_ < size_) ++at_;
        } else {
            ++at_;
        }
    } else if (c == '/') {
        ++at_;
        while (at_ < size_ && !isSpace(d[at_]) && !isDelimiter(d[at_])) ++at_;
    } else if (isDelimiter(c)) {
        ++at_;
    } else {
        while (at_ < size_ && !isSpace(d[at_]) && !isDelimiter(d[at_])) ++at_;
        const char* t = d + start;
        const size_t n = at_ - start;
        if (isNumber(t, n))
            w.kind = ContentWord::Number;
        else if (!is(t, n, "true") && !is(t, n, "false") && !is(t, n, "null"))
            w.kind = ContentWord::Operator;
        if (is(t, n, "ID")) image_ = 2;
    }
    w.size = at_ - start;
    return true;
}
