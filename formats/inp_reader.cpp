
/*
 * Looks into the file only when the path holds "feff.inp"; the scan ends at the first match, and
 * the chosen reader gets the path, not the stream.
 */
#include "formats/inp_readers.h"
#include "formats/molecule_utils.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "model/core/scene.h"

int readINPfile(const std::string& path, Scene& scene) {
    if (path.find("feff.inp") != std::string::npos) {
        bool atoms = false;
        {
            InFile in(path);
            if (!in) return -1;
            std::string line;
            while (!atoms && readLine(in.get(), line)) {
                // The cut is no prefix test: ATOMSX stays unequal.
                atoms = firstWord(line).substr(0, 10) == "ATOMS";
            }
        }
        if (atoms) {
            scene.type = 23;
            return readFEFFfile(path, scene);
        }
    }
    return readGAMESSfile(path, scene);
}
