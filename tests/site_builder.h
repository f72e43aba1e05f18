// Sites of hand-made phases, for the tests and benchmarks of every library.
#pragma once

#include "model/core/crystal.h"
#include "model/core/fixed_text.h"

// A site at fractional (x, y, z) with whole occupancy and, when given, the six anisotropic
// displacement parameters; every other field zero. The caller sets what its test needs beyond.
inline ATOMTYPE* addSite(Crystal& phase, const char* label, const char* symbol, float x, float y,
                         float z, const float* aniso = nullptr) {
    ATOMTYPE* s = new ATOMTYPE();
    copyText(s->label, label);
    copyText(s->symbol, symbol);
    s->x = x;
    s->y = y;
    s->z = z;
    s->occ = 1;
    if (aniso)
        for (int i = 0; i < 6; ++i) s->aniso[i] = aniso[i];
    phase.sites.push_back(s);
    return s;
}
