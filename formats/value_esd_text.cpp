// The "value(esd)" texts of the CIF export.
#include <cstdio>
#include <string>

#include "formats/exporters.h"

namespace {

std::string fmt(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

// Splits an esd text into the count of leading blanks, zeros and points (at least 2,
// plus one when two digits are shown) and its significant digits.
bool esdDigits(const char* esdFormat, double esd, int& n, std::string& digits) {
    std::string e = fmt(esdFormat, esd);
    size_t k = 0;
    while (k < e.size() && (e[k] == ' ' || e[k] == '0' || e[k] == '.')) ++k;
    if (k >= e.size()) return false;  // no significant digit in this format
    n = (int)k;
    bool two = k + 1 < e.size() && e[k + 1] != '0' && e[k + 1] != '.';
    if (two) ++n;
    digits = e.substr(k, two ? 2 : 1);
    if (n < 2) n = 2;
    return true;
}

}  // namespace

std::string cellValueEsd(double value, double esd) {
    int n;
    std::string d;
    if (!esdDigits("%10.6f", esd, n, d)) return std::string();
    char buf[96];
    int prec = n - 3 < 0 ? 0 : n - 3;
    std::snprintf(buf, sizeof buf, "%.*f(%s)", prec, value, d.c_str());
    return buf;
}

std::string coordValueEsd(double value, double esd) {
    int n;
    std::string d;
    if (!esdDigits("%9.6f", esd, n, d)) return std::string();
    char buf[96];
    std::snprintf(buf, sizeof buf, "%*.*f(%s) ", n + 1, n - 2, value, d.c_str());
    return buf;
}
