// Reading a content stream word by word.
#include "formats/pdf_content_words.h"

#include <cstring>

namespace {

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

}  // namespace

bool ContentWords::next(ContentWord& w) {
    if (at_ >= size_) return false;
    const char* d = data_;
    const size_t start = at_;
    w.text = d + start;
    w.kind = ContentWord::Other;
    if (image_ == 2) {
        // the one byte after ID, then the image's bytes up to the EI that stands
        // on its own between spaces
        image_ = 1;
        w.kind = ContentWord::Space;
        w.size = 1;
        ++at_;
        return true;
    }
    if (image_ == 1) {
        image_ = 0;
        size_t k = start;
        for (; k + 1 < size_; ++k)
            if (d[k] == 'E' && d[k + 1] == 'I' && (k == start || isSpace(d[k - 1])) &&
                (k + 2 == size_ || isSpace(d[k + 2]) || isDelimiter(d[k + 2])))
                break;
        if (k + 1 >= size_) k = size_;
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
