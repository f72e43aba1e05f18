// Bad input for any structure reader: every case must give the reader's failure
// with a message, leave no stream open and not crash (run it under the sanitizers).
//
//   std::vector<HostileCase> cases = hostile_cases(truncatedSample, hugeCountSample);
//   expect_hostile_input_rejected(readXYZfile, ".xyz", cases);
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "model/core/crystal.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"

struct HostileCase {
    std::string name;
    std::string content;
    bool directory = false;  // the path given is a directory
};

// The common cases plus two that only the reader's own format can make: a valid
// file cut off in the middle of a list or loop, and one that declares a huge count.
inline std::vector<HostileCase> hostile_cases(const std::string& truncated,
                                              const std::string& hugeCount) {
    std::vector<HostileCase> cases;
    cases.push_back({"empty file", ""});
    cases.push_back({"one line", "1 2 3 4 5\n"});
    cases.push_back({"truncated in a loop", truncated});
    std::string longLine;
    while (longLine.size() < 10000) longLine += "0.123456789 ";
    longLine.resize(10000);
    cases.push_back({"10000-character line", longLine + "\n"});
    cases.push_back({"huge declared count", hugeCount});
    std::string noise;
    unsigned s = 12345u;
    for (int i = 0; i < 4096; ++i) {
        s = s * 1103515245u + 12345u;
        noise += (char)((s >> 16) & 0xff);
    }
    cases.push_back({"binary noise", noise});
    cases.push_back({"directory", "", true});
    return cases;
}

// Number of file descriptors this process holds open.
inline int open_descriptor_count() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

using StructureReader = std::function<int(const std::string& path, Scene& scene)>;

// Runs reader over every case in a private directory (files named "case<ext>").
inline void expect_hostile_input_rejected(const StructureReader& reader, const std::string& ext,
                                          const std::vector<HostileCase>& cases) {
    char tmpl[] = "/tmp/zelk_hostile_XXXXXX";
    char* made = mkdtemp(tmpl);
    ASSERT_NE(made, nullptr);
    std::string dir = made;
    for (size_t i = 0; i < cases.size(); ++i) {
        const HostileCase& c = cases[i];
        SCOPED_TRACE(c.name);
        std::string path = dir + "/case" + std::to_string(i) + ext;
        if (c.directory) {
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        } else {
            FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(c.content.data(), 1, c.content.size(), f);
            std::fclose(f);
        }
        zkLog::CaptureSink sink;
        int before = open_descriptor_count();
        int result;
        {
            zkLog::ScopedSink scoped(&sink);
            Scene scene(1);
            result = reader(path, scene);
        }
        EXPECT_EQ(result, -1);
        EXPECT_FALSE(sink.log.empty() && sink.errors.empty()) << "no message";
        EXPECT_EQ(open_descriptor_count(), before) << "a stream was left open";
        if (c.directory)
            rmdir(path.c_str());
        else
            std::remove(path.c_str());
    }
    rmdir(dir.c_str());
}
