// The header count a file states, read as File > Open reads it before the file itself:
// the input saved under the file name of --name (the name picks the format as
// detection does). The count is a whole number or "none", the refusal agrees with it, and
// File > Open refuses such a file as too large without reading it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/format_detect.h"
#include "formats/open_structure.h"
#include "formats/stated_count.h"
#include "model/build/build_crystal.h"
#include "model/core/scene.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
std::string g_name = "x.xyz";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    g_name = fuzz::option(*argc, *argv, "name", "x.xyz");
    fuzz::load_program_data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::write_input(g_name, data, size);
    const int type = check_format(path.c_str());
    const double n = statedAtomCount(type, path);
    if (!(n == -1 || (n >= 0 && n == std::floor(n)))) {
        std::fprintf(stderr, "stated count %g is no count\n", n);
        std::abort();
    }
    std::string why;
    if (statesTooManyAtoms(type, path, why) != (n > (double)kMaxGeneratedAtoms) ||
        why.empty() == (n > (double)kMaxGeneratedAtoms)) {
        std::fprintf(stderr, "refusal disagrees with the stated count %g\n", n);
        std::abort();
    }
    Scene scene(1);
    std::string reason;
    bool tooLarge = false;
    const int result = open_structure_file(path, scene, reason, &tooLarge);
    if (n > (double)kMaxGeneratedAtoms && (result != -1 || !tooLarge || reason != why)) {
        std::fprintf(stderr, "a file stating %g atoms was not refused as too large\n", n);
        std::abort();
    }
    return 0;
}
