// The element table: the input is the data directory's elements.ini; the table read
// from it then serves a structure's element properties.
#include <cstdint>
#include <cstring>
#include <string>

#include "model/core/elements.h"
#include "model/core/settings.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::load_program_data();
    progvar = fuzz::scratch_dir() + "/";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write_input("elements.ini", data, size);
    if (loadDefPar() != 1) return 0;
    for (const char* symbol : {"H", "Na", "Cl", "Xx", "XX", ""})
        for (int radii = 0; radii < 3; ++radii) {
            _ATOMSPEC spec{};
            std::strncpy(spec.symbol, symbol, sizeof spec.symbol - 1);
            setAtomTypeProperty(spec, radii);
        }
    return 0;
}
