// Shared set-up of the structure-reader tests: the element table and default
// settings loaded, the log captured, a scratch directory without dots in its path
// (dots change format detection), and a count of open file descriptors.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "formats/open_structure.h"
#include "model/core/elements.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

inline std::string fixturePath(const std::string& rel) {
    return std::string(ZELK_TEST_DIR) + "/fixtures/formats/" + rel;
}

inline int openDescriptors() {
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    if (!d) return -1;
    while (readdir(d)) ++n;
    closedir(d);
    return n;
}

class ReaderTest : public ::testing::Test {
  protected:
    zkLog::CaptureSink log;
    std::unique_ptr<zkLog::ScopedSink> scoped;
    std::string dir;
    std::unique_ptr<Scene> scene;

    void SetUp() override {
        scoped.reset(new zkLog::ScopedSink(&log));
        reset_default_pref();
        progvar = std::string(ZELK_DATA_DIR) + "/";
        ASSERT_EQ(loadDefPar(), 1);
        char tmpl[] = "/tmp/zelkreaderXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        fresh();
    }

    void TearDown() override {
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << dir;
        scoped.reset();
    }

    // A new Scene with one default phase, as the file commands make it.
    Scene& fresh() {
        scene.reset(new Scene(1));
        return *scene;
    }
    // The file opened into a fresh Scene as File > Open reads it, with a clean log; the
    // reason of a refusal is kept in `reason`.
    std::string reason;
    int openFresh(const std::string& path) {
        fresh();
        log.log.clear();
        reason.clear();
        return open_structure_file(path, *scene, reason);
    }
    Crystal& phase() { return *scene->crystals[0]; }
    ATOMTYPE& site(size_t i) { return *phase().sites[i]; }

    std::string write(const std::string& name, const std::string& content) {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
};
