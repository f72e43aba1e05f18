// One volumetric grid reader, chosen by --type (100 to 111; 101, the MEM text set,
// by default), into the first phase of a new document.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/volumetric_readers.h"
#include "model/core/scene.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
int g_type = 101;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    g_type = std::atoi(fuzz::option(*argc, *argv, "type", "101").c_str());
    fuzz::load_program_data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz::write_input("grid", data, size);
    Scene scene(1);
    read_density_data(g_type, path, scene, 0);
    return 0;
}
