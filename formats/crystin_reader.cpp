#include "formats/crystin_reader.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <cstring>

#include "formats/label_element.h"
#include "formats/molecule_utils.h"
#include "formats/read_checks.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "formats/symbol_resolution.h"
#include "model/core/fixed_text.h"
#include "model/core/scene.h"

namespace {
// The number of a field into out, as wholeNumber reads it; a blank field is 0.
void readField(const std::string& text, float& out) {
    std::vector<std::string> w = splitWords(text, " \t");
    out = 0;
    if (w.size() == 1) {
        wholeNumber(w[0], out);
    } else if (w.size() > 1) {
        out = std::nanf("");
        noteWrittenText(&out, trimRight(text));
    }
}

// The numbers of fixed fields that start at the given columns (1-based); each
// field runs to the start of the next, the last to the line end.
void readFields(const std::string& line, const int* starts, int n, float* const* out) {
    for (int i = 0; i < n; ++i) {
        size_t to = i + 1 < n ? (size_t)starts[i + 1] - 1 : line.size();
        readField(columnText(line, (size_t)starts[i], to), *out[i]);
    }
}

// An esd: none when it is negative.
float noNegative(float e) {
    return e > 0 ? e : 0;
}

// An esd that is no number leaves its value none too, quoting the esd, so that the
// check of the read refuses the cell rather than take it without its esd.
void checkedEsd(float& value, float& esd) {
    if (!std::isfinite(esd)) {
        value = std::nanf("");
        noteWrittenText(&value, writtenText(&esd));
    }
    esd = noNegative(esd);
}

// An esd word into e (0 when there is none, or it is negative); false when it is
// no number.
bool esdWord(const std::vector<std::string>& w, size_t i, float& e) {
    e = 0;
    if (i >= w.size()) return true;
    if (!parse_float(w[i], e)) return false;
    e = noNegative(e);
    return true;
}
}  // namespace

void readCRYSTINcell1(const std::string& line, _CELLPARAM& cell) {
    static const int starts[8] = {10, 18, 27, 35, 44, 52, 60, 68};
    float* const out[8] = {&cell.a, &cell.esd[0], &cell.b,     &cell.esd[1],
                           &cell.c, &cell.esd[2], &cell.alpha, &cell.esd[3]};
    readFields(line, starts, 8, out);
    for (int i = 0; i < 4; ++i) checkedEsd(cell.params()[i], cell.esd[i]);
}

void readCRYSTINcell2(const std::string& line, _CELLPARAM& cell) {
    static const int starts[4] = {10, 18, 24, 33};
    float* const out[4] = {&cell.beta, &cell.esd[4], &cell.gamma, &cell.esd[5]};
    readFields(line, starts, 4, out);
    for (int i = 4; i < 6; ++i) checkedEsd(cell.params()[i], cell.esd[i]);
}

void get_spgr_name(char* text, _CELLPARAM& cell) {
    std::string t = text;
    if (t.empty()) return;
    char lattice = t[0];
    if (t.size() > 2 && t[2] == '1') {
        if (t.size() > 4 && t[4] == '1') {
            t = std::string(1, lattice) + t.substr(5);
        } else {
            t = std::string(1, lattice) + (t.size() > 3 ? t.substr(3) : std::string());
        }
    }
    size_t last = t.find_last_not_of(" \t\n");
    if (last != std::string::npos && last > 0 && t[last] == '1' &&
        std::strchr("macnd1", t[last - 1]))
        t.erase(last);
    std::string body = t.substr(1);
    size_t b = body.find_first_not_of(" \t");
    body = b == std::string::npos ? std::string() : body.substr(b);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%c %s", lattice, body.c_str());
    copyText(cell.symbol, buf);
    cell.setting = 1;
}

int readCRYSTINfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    _CELLPARAM& cell = phase.cell;
    InFile in(path);
    if (!in) return -1;
    std::string line;
    ATOMTYPE* last = nullptr;        // the site of the last 1200 card
    ATOMTYPE* lastTensor = nullptr;  // the site of the last 1300 or 1500 card
    size_t tensorCards = 0;
    while (readLine(in.get(), line)) {
        int card = 0;
        const std::string_view cardWord = firstWord(line);
        if (cardWord.empty()) continue;
        // a card whose number is damaged could be any card: a site, a cell line
        if (!parse_int(cardWord, card)) return refuseForField("card number", cardWord, true);
        const size_t used = (size_t)(cardWord.data() - line.data()) + cardWord.size();
        const char* rest = line.c_str() + used;
        // the whole line: a NUL within a number is part of it
        std::vector<std::string> w = splitWords(line.substr((size_t)used), " \t");
        switch (card) {
            case 300:
                if (!w.empty()) scene.title += w[0];
                break;
            case 800:
                readCRYSTINcell1(line, cell);
                break;
            case 810:
                readCRYSTINcell2(line, cell);
                break;
            case 900: {
                const char* p = rest;
                while (*p == ' ' || *p == '\t') ++p;
                if (!*p) break;
                cell.lattice = *p++;
                std::vector<std::string> parts = splitWords(p, " \t");
                std::string joined;
                for (size_t i = 0; i < 3; ++i) {
                    if (i) joined += ' ';
                    if (i < parts.size()) joined += parts[i];
                }
                std::vector<char> buf(joined.begin(), joined.end());
                buf.push_back('\0');
                Up2Lo(buf.data());
                std::string text = std::string(1, cell.lattice) + " " + buf.data();
                std::vector<char> tb(text.begin(), text.end());
                tb.push_back('\0');
                get_spgr_name(tb.data(), cell);
                break;
            }
            case 1200: {
                ATOMTYPE* s = appendSite(phase);
                if (!s) return -1;
                if (!w.empty()) copyText(s->symbol, w[0]);
                long long number = 0;
                const bool numbered = w.size() < 2 || parseWhole(w[1], number);
                setLabel(*s, s->symbol, (long)number);
                float* p = &s->x;
                const std::string* damagedEsd = nullptr;
                for (size_t k = 0; k < 3; ++k) {
                    if (4 + 2 * k < w.size()) wholeNumber(w[4 + 2 * k], p[k]);
                    if (!esdWord(w, 5 + 2 * k, s->esd[k]) && !damagedEsd)
                        damagedEsd = &w[5 + 2 * k];
                }
                if (w.size() < 9)
                    // a coordinate left out would be 0
                    noteSkipReason(&s->x, "its card gives no three coordinates");
                else if (!numbered)
                    skipSiteForField(*s, "site number", w[1], true);
                else if (damagedEsd)
                    skipSiteForField(*s, "esd", *damagedEsd, false);
                else if (!w.empty())
                    // the whole word names an element: "C0abc" is no carbon
                    checkElementWord(*s, w[0]);
                last = s;
                break;
            }
            case 1210: {
                if (!last) break;  // no site yet
                // a letter code (A or B) may stand before the values
                bool letter = !w.empty() && w[0].find_first_of("0123456789") == std::string::npos &&
                              w[0].find_first_of("AB") != std::string::npos;
                size_t k = letter ? 1 : 0;
                if (w.size() > k) wholeNumber(w[k], last->biso);
                if (w.size() > k + 2) wholeNumber(w[k + 2], last->occ);
                break;
            }
            case 1300:
            case 1500: {
                phase.aniso_type = card == 1300 ? 1 : 0;
                phase.use_aniso = 1;
                size_t k = tensorCards++;
                lastTensor = k < phase.sites.size() ? phase.sites[k] : nullptr;
                if (!lastTensor) break;  // more tensor cards than sites
                for (size_t i = 0; i < 3; ++i) {
                    lastTensor->aniso[i] = 0;
                    if (2 + 2 * i < w.size()) wholeNumber(w[2 + 2 * i], lastTensor->aniso[i]);
                }
                lastTensor->biso = 0;
                break;
            }
            case 1310:
            case 1510:
                if (!lastTensor) break;
                for (size_t i = 0; i < 3; ++i) {
                    lastTensor->aniso[3 + i] = 0;
                    if (2 * i < w.size()) wholeNumber(w[2 * i], lastTensor->aniso[3 + i]);
                }
                break;
            default:
                break;
        }
    }
    in.close();
    resolveSymbolWithFallback(phase, true);
    return 0;
}
