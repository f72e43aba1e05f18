// A log that drops everything: prompts are answered with nothing, as a closed box.
// For benchmarks and fuzz harnesses, where the program's messages would only be noise.
#pragma once

#include <string>

#include "model/core/log.h"

class QuietLog : public zkLog::Sink {
  public:
    void append(const std::string&) override {}
    void status(const std::string&) override {}
    void error(const std::string&) override {}
    int scanf(const std::string&, const char*, void*) override { return 0; }
};
