#include "formats/stated_count.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "formats/reader_utils.h"
#include "model/build/build_crystal.h"
#include "model/core/text_io.h"

namespace {

// The header is searched this far at most: a count stated later is left to the reader.
const int kHeaderLines = 200;

class Header {
  public:
    explicit Header(const std::string& path) : f_(open_text_file(path)) {}
    ~Header() {
        if (f_) close_text_file(f_);
    }
    Header(const Header&) = delete;
    Header& operator=(const Header&) = delete;
    explicit operator bool() const { return f_ != nullptr; }
    bool next(std::string& line) {
        if (!f_ || read_ >= kHeaderLines || !text_left(f_)) return false;
        ++read_;
        read_text_line(line, f_);
        return true;
    }

  private:
    FILE* f_;
    int read_ = 0;
};

// The digits of the largest count read while a statement is looked for: a count too
// long for a double is quoted from them rather than as infinite.
thread_local std::string largestDigits;
thread_local double largestCount = -1;

// The whole number that is the first word of text (after blanks), as the readers read
// it: -1 when the word is none ("7<NUL>5", "1e400", "12abc"), for the reader to refuse.
double leadingCount(const std::string& text, bool dropSign) {
    const char* s = text.c_str();
    while (*s == ' ' || *s == '\t') ++s;
    const char* digits = s;
    bool negative = false;
    if (*digits == '+' || *digits == '-') negative = *digits++ == '-';
    if (!std::isdigit((unsigned char)*digits)) return -1;
    const char* first = digits;
    double n = 0;
    for (; std::isdigit((unsigned char)*digits); ++digits) n = n * 10 + (*digits - '0');
    const char* end = text.c_str() + text.size();
    if (digits != end && *digits != ' ' && *digits != '\t' && *digits != '\r' && *digits != '\n')
        return -1;
    if (negative && !dropSign) return -1;
    if (n > largestCount) {
        largestCount = n;
        largestDigits.assign(first, digits);
    }
    return n;
}

// The count as the file wrote it; a long one by its first digits and its length.
std::string writtenCount(const std::string& digits) {
    const size_t kShown = 30;
    if (digits.size() <= kShown) return digits;
    size_t lead = digits.find_first_not_of('0');
    std::string d = lead == std::string::npos ? "0" : digits.substr(lead);
    if (d.size() <= kShown) return d;
    return d.substr(0, kShown) + "... (a number of " + std::to_string(d.size()) + " digits)";
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace((unsigned char)line[i])) ++i;
        size_t j = i;
        while (j < line.size() && !std::isspace((unsigned char)line[j])) ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

bool isBlank(const std::string& line) {
    for (char c : line)
        if (!std::isspace((unsigned char)c)) return false;
    return true;
}

double nthLineCount(Header& in, int n, bool dropSign) {
    std::string line;
    for (int i = 0; i < n; ++i)
        if (!in.next(line)) return -1;
    return leadingCount(line, dropSign);
}

// The counts line of a POSCAR: the sixth line, or the seventh after a line of names.
double vaspCount(Header& in) {
    std::string line;
    for (int i = 0; i < 6; ++i)
        if (!in.next(line)) return -1;
    std::vector<std::string> w = words(line);
    if (!w.empty() && leadingCount(w[0], false) < 0) {
        if (!in.next(line)) return -1;
        w = words(line);
    }
    double sum = 0;
    for (const std::string& word : w) {
        const double n = leadingCount(word, false);
        if (n < 0) break;
        sum += n;
    }
    return w.empty() || leadingCount(w[0], false) < 0 ? -1 : sum;
}

double xsfCount(Header& in) {
    std::string line;
    while (in.next(line)) {
        const std::vector<std::string> w = words(line);
        if (!w.empty() && w[0] == "PRIMCOORD")
            return in.next(line) ? leadingCount(line, false) : -1;
    }
    return -1;
}

double moldaCount(Header& in) {
    std::string line;
    if (!in.next(line)) return -1;  // the title
    while (in.next(line))
        if (!isBlank(line)) return leadingCount(line, false);
    return -1;
}

}  // namespace

double statedAtomCount(int type, const std::string& path) {
    if (type != 2 && type != 9 && type != 13 && type != 16 && type != 18 && type != 19) return -1;
    largestCount = -1;
    largestDigits.clear();
    Header in(path);
    if (!in) return -1;
    switch (type) {
        case 2:   // Chem3D
        case 19:  // XYZ
            return nthLineCount(in, 1, false);
        case 9:  // Gaussian cube: a negative count announces orbitals after the atoms
            return nthLineCount(in, 3, true);
        case 13:
            return moldaCount(in);
        case 16:
            return vaspCount(in);
        case 18:
            return xsfCount(in);
        default:
            return -1;
    }
}

bool statesTooManyAtoms(int type, const std::string& path, std::string& why) {
    const double n = statedAtomCount(type, path);
    if (!(n > (double)kMaxGeneratedAtoms)) return false;
    char text[200];
    // A sum of counts (VASP) below the exact range of a double is shown as a sum; a
    // count beyond it as the file wrote it.
    if (n < 1e15 || largestDigits.empty())
        std::snprintf(text, sizeof text, "%.0f", n);
    else
        std::snprintf(text, sizeof text, "%s", writtenCount(largestDigits).c_str());
    why = std::string("This file states ") + text + " atoms, more than the " +
          std::to_string(kMaxGeneratedAtoms) + " that can be built.";
    return true;
}
