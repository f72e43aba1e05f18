// Project files: read as File > Open reads them (a grid the file names is read
// too), built, then its hidden objects and vectors applied as the view does.
#include <cstdint>
#include <string>

#include "formats/open_structure.h"
#include "formats/project_reader.h"
#include "model/build/load_pipeline.h"
#include "model/core/scene.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::load_program_data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz::write_input("x.zlk", data, size);
    Scene scene(1);
    std::string reason;
    if (open_structure_file(path, scene, reason) == -1) return 0;
    Load::load_data(2, scene, nullptr);
    get_spin_from_file(path, scene);
    return 0;
}
