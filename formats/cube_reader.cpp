// The atoms of a Gaussian cube file, in the cell of its grid (a P 1 crystal); the
// density grid after the atoms is not read here.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "formats/cube_cell.h"
#include "formats/left_handed_basis.h"
#include "formats/molecule_utils.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "formats/skipped_lines.h"
#include "model/core/fixed_text.h"
#include "model/core/scene.h"

int readCUBEfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    InFile in(path);
    if (!in) return -1;
    std::string line;

    if (readLine(in.get(), line)) scene.title = std::string(firstWord(line).substr(0, 69));
    readLine(in.get(), line);

    long long n = 0;
    float origin[3] = {0, 0, 0};
    // An origin that cannot be read is no point: the cell check refuses it.
    const bool haveCount = readLine(in.get(), line) && !firstWord(line).empty();
    // the count is the line's first word, whatever it holds: one passed over ("l" for 1,
    // a Unicode minus) would leave the file without its atoms
    if (haveCount && !parseWhole(firstWord(line), n))
        return refuseForField("atom count", firstWord(line), true);
    if (!haveCount || wholeNumbers(line, {nullptr, &origin[0], &origin[1], &origin[2]}) < 4)
        origin[0] = std::nanf("");
    // A negative count announces orbital data after the atoms (the most negative
    // number has no positive counterpart and announces nothing readable).
    if (n < 0) n = n == LLONG_MIN ? 0 : -n;

    long steps[3] = {0, 0, 0};
    float axis[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        if (!readLine(in.get(), line)) continue;
        // The point count is a whole word: "2abc" or "0x1A" read in part would give
        // the cell another size.
        std::vector<std::string_view> words;
        split_views(line, " \t", words);
        if (words.empty()) continue;
        int count;
        if (!parse_int(words[0], count)) {
            logNoPointCount(path, 4 + i, words[0]);
            return -1;
        }
        steps[i] = count;
        wholeNumbers(line, {nullptr, &axis[i][0], &axis[i][1], &axis[i][2]});
    }

    long long read = 0;
    SkippedLines skipped("atoms were skipped");
    while (read < n && readLine(in.get(), line)) {
        int z = 0;
        const std::vector<std::string> w = splitWords(line, " \t");
        if (w.size() < 5) break;
        if (!parse_int(w[0], z)) {
            logSkippedForField(skipped, "Atom " + std::to_string(read + 1), "atomic number", w[0],
                               true);
            ++read;
            continue;
        }
        ATOMTYPE* s = appendSite(phase);
        if (!s) return -1;
        // in the unit of the header, scaled with the cell below
        wholeNumbers(line, {nullptr, nullptr, &s->x, &s->y, &s->z});
        copyText(s->symbol, symbolOfAtomicNumber(z));
        copyText(s->label, s->symbol);
        ++read;
    }
    in.close();
    if (read < n) logShortAtomList(n, read);
    numberLabels(phase.sites);

    // The cell the grid spans, the origin at its corner: the atoms sit where the grid
    // read from the same file puts its density.
    // Without atoms the check of the read says that first: the cell places nothing.
    if (phase.sites.empty()) return 0;
    const CubeCell box = cubeCell(steps, axis, origin);
    if (!box.spans) {
        logNoCubeCell(box, axis, origin);
        return -1;
    }
    if (box.turned) logTurnedBasis("the file (" + path + ")");
    _CELLPARAM& cell = phase.cell;
    for (int k = 0; k < 6; ++k) cell.params()[k] = box.params[k];
    for (float& e : cell.esd) e = 0;
    for (ATOMTYPE* site : phase.sites) {
        // a site with no coordinates stays as written, for the check of the read to name
        if (!std::isfinite(site->x) || !std::isfinite(site->y) || !std::isfinite(site->z)) continue;
        const double r[3] = {site->x * box.unit, site->y * box.unit, site->z * box.unit};
        double f[3];
        cubeFractional(box, r, f);
        site->x = static_cast<float>(f[0]);
        site->y = static_cast<float>(f[1]);
        site->z = static_cast<float>(f[2]);
    }

    phase.aniso_type = 0;
    setIdentityPosition(phase);
    addDefaultBondRule(phase);
    return 0;
}
