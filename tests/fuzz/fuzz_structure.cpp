// The read path of File > Open for one structure format: the input saved under the
// file name of --name (x.cif by default; the name picks the reader as detection
// does), read with its checks, then built as the opened document is.
#include <cstdint>
#include <string>

#include "formats/open_structure.h"
#include "model/build/load_pipeline.h"
#include "model/core/scene.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
std::string g_name = "x.cif";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    g_name = fuzz::option(*argc, *argv, "name", "x.cif");
    fuzz::load_program_data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz::write_input(g_name, data, size);
    Scene scene(1);
    std::string reason;
    if (open_structure_file(path, scene, reason) != -1) Load::load_data(2, scene, nullptr);
    return 0;
}
