#include "formats/crystin_reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/molecule_utils.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "formats/symbol_resolution.h"
#include "model/core/fixed_text.h"
#include "model/core/scene.h"

namespace {
// The numbers of fixed fields that start at the given columns (1-based); each
// field runs to the start of the next, the last to the line end.
void readFields(const char* line, const int* starts, int n, float* out) {
    std::string l = line;
    for (int i = 0; i < n; ++i) {
        size_t to = i + 1 < n ? (size_t)starts[i + 1] - 1 : l.size();
        out[i] = (float)std::atof(columnText(l, (size_t)starts[i], to).c_str());
    }
}

float noNegative(float e) {
    return e < 0 ? 0 : e;
}
}  // namespace

void readCRYSTINcell1(const char* line, _CELLPARAM& cell) {
    static const int starts[8] = {10, 18, 27, 35, 44, 52, 60, 68};
    float v[8];
    readFields(line, starts, 8, v);
    cell.a = v[0];
    cell.esd[0] = noNegative(v[1]);
    cell.b = v[2];
    cell.esd[1] = noNegative(v[3]);
    cell.c = v[4];
    cell.esd[2] = noNegative(v[5]);
    cell.alpha = v[6];
    cell.esd[3] = noNegative(v[7]);
}

void readCRYSTINcell2(const char* line, _CELLPARAM& cell) {
    static const int starts[4] = {10, 18, 24, 33};
    float v[4];
    readFields(line, starts, 4, v);
    cell.beta = v[0];
    cell.esd[4] = noNegative(v[1]);
    cell.gamma = v[2];
    cell.esd[5] = noNegative(v[3]);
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
        int card = 0, used = 0;
        if (std::sscanf(line.c_str(), "%d%n", &card, &used) != 1) continue;
        const char* rest = line.c_str() + used;
        std::vector<std::string> w = splitWords(rest, " \t");
        switch (card) {
            case 300:
                if (!w.empty()) scene.title += w[0];
                break;
            case 800:
                readCRYSTINcell1(line.c_str(), cell);
                break;
            case 810:
                readCRYSTINcell2(line.c_str(), cell);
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
                auto num = [&](size_t i) {
                    return i < w.size() ? (float)std::atof(w[i].c_str()) : 0.0f;
                };
                if (!w.empty()) copyText(s->symbol, w[0]);
                setLabel(*s, s->symbol, w.size() > 1 ? std::atol(w[1].c_str()) : 0);
                s->x = num(4);
                s->esd[0] = noNegative(num(5));
                s->y = num(6);
                s->esd[1] = noNegative(num(7));
                s->z = num(8);
                s->esd[2] = noNegative(num(9));
                last = s;
                break;
            }
            case 1210: {
                if (!last) break;  // no site yet
                bool letter = std::strpbrk(rest, "AB") != nullptr;
                size_t k = letter ? 1 : 0;
                if (w.size() > k) last->biso = (float)std::atof(w[k].c_str());
                if (w.size() > k + 2) last->occ = (float)std::atof(w[k + 2].c_str());
                break;
            }
            case 1300:
            case 1500: {
                phase.aniso_type = card == 1300 ? 1 : 0;
                phase.use_aniso = 1;
                size_t k = tensorCards++;
                lastTensor = k < phase.sites.size() ? phase.sites[k] : nullptr;
                if (!lastTensor) break;  // more tensor cards than sites
                for (int i = 0; i < 3; ++i)
                    lastTensor->aniso[i] =
                        2 + 2 * i < (int)w.size() ? (float)std::atof(w[2 + 2 * i].c_str()) : 0;
                lastTensor->biso = 0;
                break;
            }
            case 1310:
            case 1510:
                if (!lastTensor) break;
                for (int i = 0; i < 3; ++i)
                    lastTensor->aniso[3 + i] =
                        2 * i < (int)w.size() ? (float)std::atof(w[2 * i].c_str()) : 0;
                break;
            default:
                break;
        }
    }
    in.close();
    resolveSymbolWithFallback(phase, true);
    return 0;
}
