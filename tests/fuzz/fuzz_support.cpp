/*
 * Gives the fuzz harnesses a scratch directory, input files, start-up data and command-line
 * options. The directory is made on the first request and its path kept in g_dir, which the later
 * calls and the exit handler share. Failures here abort, since a run without its files or tables
 * would test nothing.
 */
#include "tests/fuzz/fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "model/core/elements.h"
#include "model/core/log.h"
#include "model/edit/settings_file.h"
#include "model/core/settings.h"
#include "model/symmetry/spacegroup_names.h"
#include "tests/quiet_log.h"

namespace fuzz {
namespace {

std::string g_dir;

void removeScratch() {
    if (g_dir.empty()) return;
    std::string cmd = "rm -rf '" + g_dir + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", g_dir.c_str());
}

}  // namespace

const std::string& scratch_dir() {
    if (g_dir.empty()) {
        char tmpl[] = "/tmp/zelkfuzzXXXXXX";
        if (!mkdtemp(tmpl)) {
            std::perror("mkdtemp");
            std::abort();
        }
        g_dir = tmpl;
        // Registered once, because g_dir is set from here on. std::abort skips exit handlers, so
        // the directory outlives a crash.
        std::atexit(removeScratch);
    }
    return g_dir;
}

std::string write_input(const std::string& name, const uint8_t* data, size_t size) {
    std::string path = scratch_dir() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

void load_program_data() {
    static QuietLog sink;
    // The sink goes in first so that messages from the loading below are dropped too; it is static
    // because logging goes on after the return.
    zkLog::setSink(&sink);
    reset_default_pref();
    progvar = std::string(ZELK_DATA_DIR) + "/";
    prefvar = progvar + "ZELK_def.ini";  // a user without settings of his own
    // What the program reads at start-up, so that the readers run in its state.
    if (!loadDefPar() || !load_default_pref() || !load_spgra()) {
        std::fprintf(stderr, "the program data in %s could not be read\n", ZELK_DATA_DIR);
        std::abort();
    }
}

std::string option(int argc, char** argv, const char* key, const char* fallback) {
    std::string prefix = std::string("--") + key + "=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0)
            return argv[i] + prefix.size();
    return fallback;
}

}  // namespace fuzz
