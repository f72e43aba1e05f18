// The settings file: read over the defaults as at start-up, then written back.
#include <cstdint>
#include <string>

#include "model/edit/settings_file.h"
#include "model/core/settings.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::load_program_data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prefvar = fuzz::write_input("ZELK.ini", data, size);
    load_default_pref();
    save_default_pref();
    return 0;
}
