/*
 * Decides whether what a reader produced can be opened, and words the messages when it cannot.
 * check_readable_file tests the path before the read, and check_read_structure then tests the cell
 * and thins out the sites of the first phase. In between, readers may leave notes on values they
 * could not hold, keyed by the field's address in the innermost WrittenTextScope. That scope must
 * live until the check has run, or the messages fall back to printing the stored numbers.
 */
#include "formats/read_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "formats/reader_utils.h"
#include "formats/skipped_lines.h"
#include "model/build/build_crystal.h"
#include "model/core/crystal.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/text_io.h"

namespace {

// Codes built as clusters of Cartesian sites.
bool isCartesianKind(int kind) {
    // These kinds skip the cell test and use the Cartesian limit. readdata accepts types 0 to 22,
    // so 23 comes from there only when a reader has set scene.type to it.
    return kind == 2 || kind == 11 || kind == 13 || kind == 14 || kind == 19 || kind == 23;
}

bool usable(float v, float limit) {
    return std::isfinite(v) && std::fabs(v) <= limit;
}

}  // namespace

bool is_cell(const _CELLPARAM& c) {
    const float edges[3] = {c.a, c.b, c.c};
    const float angles[3] = {c.alpha, c.beta, c.gamma};
    // Written as a negated range so that a NaN edge, which fails both comparisons, is refused.
    for (float e : edges)
        if (!(e >= kMinCellEdge && e <= kMaxCellEdge)) return false;
    double cs[3];
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(angles[i]) || angles[i] <= 0 || angles[i] >= 180) return false;
        cs[i] = std::cos(angles[i] * M_PI / 180.0);
    }
    // The squared volume of the unit parallelepiped of these angles.
    double v2 = 1 - cs[0] * cs[0] - cs[1] * cs[1] - cs[2] * cs[2] + 2 * cs[0] * cs[1] * cs[2];
    // Three right angles give 1. Three angles of 120 degrees give 1 - 0.75 - 0.25 = 0, a flat
    // figure without volume; the small threshold also catches such cases when rounding leaves a
    // tiny remainder.
    return v2 > 1e-6;
}

namespace {
// Head of a chain linked through outer_. Scopes must end in the reverse order of their creation,
// as local variables do.
WrittenTextScope* innermostTexts = nullptr;
}  // namespace

WrittenTextScope::WrittenTextScope() : outer_(innermostTexts) {
    innermostTexts = this;
}

WrittenTextScope::~WrittenTextScope() {
    innermostTexts = outer_;
}

// The address is the key, so the field must stay where it is until the message is written; a
// copied site or cell would not find its note.
void noteWrittenText(const float* field, const std::string& text) {
    if (innermostTexts) innermostTexts->texts_[field] = text;
}

// The NaN alone makes the check drop the site, whichever limit applies. Without a scope only the
// reason is lost.
void noteSkipReason(float* coordinate, const std::string& why) {
    *coordinate = std::nanf("");
    if (innermostTexts) innermostTexts->reasons_[coordinate] = why;
}

std::string skipReason(const float* coordinate) {
    // A finite coordinate means the field was filled again after the note, so the old reason no
    // longer applies.
    if (innermostTexts && !std::isfinite(*coordinate)) {
        const auto t = innermostTexts->reasons_.find(coordinate);
        if (t != innermostTexts->reasons_.end()) return t->second;
    }
    return std::string();
}

std::string writtenText(const float* field) {
    if (innermostTexts) {
        const auto t = innermostTexts->texts_.find(field);
        if (t != innermostTexts->texts_.end()) return shownWord(t->second);
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", (double)*field);
    return buf;
}

// p must point at the six values inside the cell the reader filled, because notes are looked up by
// those addresses.
void logNotACell(const float* p) {
    zkLog::Printf(
        "The cell (a=%s b=%s c=%s alpha=%s beta=%s gamma=%s) is not a cell: its edges "
        "must be numbers from %g to %g A and its angles must make a cell.\n",
        writtenText(&p[0]).c_str(), writtenText(&p[1]).c_str(), writtenText(&p[2]).c_str(),
        writtenText(&p[3]).c_str(), writtenText(&p[4]).c_str(), writtenText(&p[5]).c_str(),
        (double)kMinCellEdge, (double)kMaxCellEdge);
}

namespace {

// The first isotropic or tensor value that is no finite number, or null.
const float* firstNonFinite(const ATOMTYPE& s) {
    if (!std::isfinite(s.biso)) return &s.biso;
    // The loop takes references because the caller needs the address of the value in the site,
    // both to find its note and to print it.
    for (const float& u : s.aniso)
        if (!std::isfinite(u)) return &u;
    return nullptr;
}

bool hasElementSymbol(const ATOMTYPE& s) {
    // The cast matters because isalpha is undefined for negative char values. An empty symbol
    // starts with the terminator and fails.
    return std::isalpha((unsigned char)s.symbol[0]) != 0;
}

}  // namespace

int probe_readable_file(const std::string& path) {
    FILE* f = open_text_file(path);
    if (f) {
        close_text_file(f);
        return 0;
    }
    struct stat st;
    // stat follows links, so a link to a pipe counts as a pipe. A regular file that could not be
    // opened falls through to -1.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return 1;
    return -1;
}

bool check_readable_file(const std::string& path) {
    FILE* f = open_text_file(path);
    if (f) {
        close_text_file(f);
        return true;
    }
    // Saved at once, because the stat call below may overwrite errno.
    int err = errno;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        zkLog::Printf("The file (%s) is not a regular file (%s) and was not read\n", path.c_str(),
                      S_ISDIR(st.st_mode) ? "a directory" : "a pipe or device");
    } else {
        zkLog::Printf("The file (%s) could not be opened: %s\n", path.c_str(), std::strerror(err));
    }
    return false;
}

int check_read_structure(Scene& scene, int kind) {
    if (scene.crystals.empty()) return -1;
    Crystal& c = *scene.crystals[0];
    const bool cartesian = isCartesianKind(kind);
    if (!cartesian && !is_cell(c.cell)) {
        logNotACell(c.cell.params());
        return -1;
    }
    const float limit = cartesian ? kMaxCartesian : kMaxFractional;
    // Usable sites are moved to the front of the same list. kept is at most i, so no unread entry
    // is overwritten and the order is preserved.
    size_t kept = 0, dropped = 0;
    SkippedLines skipped("sites were skipped");
    for (size_t i = 0; i < c.sites.size(); ++i) {
        ATOMTYPE* s = c.sites[i];
        const char* why = nullptr;
        // The values quoted, when the site is named: by default its coordinates.
        const float* quoted = nullptr;
        const float* bad = firstNonFinite(*s);
        // The first failed test supplies the reason, so a site with several bad values is reported
        // once.
        if (!usable(s->x, limit) || !usable(s->y, limit) || !usable(s->z, limit)) {
            why = "its coordinates are not usable numbers";
        } else if (!(s->occ >= 0) || !std::isfinite(s->occ)) {
            why = "its occupancy is not a usable number";
            quoted = &s->occ;
        } else if (bad) {
            why = "its displacement parameters are not usable numbers";
            quoted = bad;
        } else if (kind != 0 && !hasElementSymbol(*s)) {
            why = "it has no element symbol";
        }
        if (!why) {
            c.sites[kept++] = s;
            continue;
        }
        // A reader's own reason is more exact than the NaN it left behind, so it replaces the
        // general wording.
        const std::string reason = skipReason(&s->x);
        if (!reason.empty()) {
            if (skipped.name())
                zkLog::Printf("Site %zu (%.7s) was skipped: %s.\n", i + 1, s->label,
                              reason.c_str());
        } else if (skipped.name()) {
            std::string values =
                quoted ? writtenText(quoted)
                       : writtenText(&s->x) + ", " + writtenText(&s->y) + ", " + writtenText(&s->z);
            // i + 1 is the place in the list as read, not among the sites kept. A site that name()
            // leaves without a line is still removed and counted.
            zkLog::Printf("Site %zu (%.7s) was skipped: %s (%s).\n", i + 1, s->label, why,
                          values.c_str());
        }
        // Freed only now, since the messages read the site and look up notes by its addresses.
        delete s;
        ++dropped;
    }
    // The slots from kept on hold pointers that were moved forward or freed, so they must go
    // before the list is used again.
    c.sites.erase(kept, c.sites.size());
    skipped.finish();
    // Kind 0, the project file, may pass with no sites. For the others, dropped tells a file of
    // unusable sites from one that had none.
    if (kept == 0 && kind != 0) {
        if (dropped > 0)
            zkLog::Printf("None of the %zu sites of the file is usable.\n", dropped);
        else
            zkLog::Printf("The file holds no atom site.\n");
        return -1;
    }
    return 0;
}
