// The page's predicates, shared by the estimate and the export.
#include "mainwin/export/vector_page.h"

#include <algorithm>

#include "mainwin/export/image_export.h"

#include "model/core/crystal.h"
#include "model/core/scene.h"

bool drawsSplitFaces(const Scene& s) {
    if (s.crystals.empty()) return false;
    if (!s.tri_sort.empty()) return true;
    for (auto& list : s.crystals[0]->sections)
        if (!list.empty()) return true;
    return false;
}

bool drawsOtherFaces(const Scene& s) {
    return !s.crystals.empty() && (!s.crystals[0]->planes.empty() || drawsSplitFaces(s));
}

bool drawsFaces(const Scene& s) {
    return drawsOtherFaces(s) ||
           (!s.crystals.empty() && s.model == 2 && !s.crystals[0]->polyhedra.empty());
}

// Model 2 is ruled out even when its polyhedra list is empty, so this is stricter than testing
// !drawsFaces(s).
bool dotsDrawnLast(const Scene& s, int index) {
    return index == VECTOR_PDF && !s.crystals.empty() && s.dot_surface && s.model != 2 &&
           !drawsOtherFaces(s);
}

int64_t nextFeedbackBuffer(int64_t size, int64_t maxBuffer) {
    if (size >= maxBuffer) return 0;
    // Capped at maxBuffer, so the last step may grow less than fourfold; an overflow at maxBuffer
    // itself then gets 0 and ends the retries.
    const int64_t next = std::min(size * 4, maxBuffer);
    const uint64_t memory = physicalMemory();
    // At four bytes an entry, 1 << 30 entries need 4 GiB and pass only with 8 GiB or more; a
    // memory size of 0 skips the check.
    if (memory && (uint64_t)next * 4 > memory / 2) return 0;
    return next;
}
