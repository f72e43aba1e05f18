// A zkLog sink that keeps everything it is given, for headless runs and tests.
#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "model/core/log.h"

namespace zkLog {

class CaptureSink : public Sink {
  public:
    std::string log;                   // all appended text, in order
    std::vector<std::string> appends;  // each append separately
    std::vector<std::string> statuses;
    std::vector<std::string> errors;
    std::vector<std::string> prompts;
    std::deque<std::string> answers;  // typed into the prompts, first first

    void append(const std::string& text) override {
        log += text;
        appends.push_back(text);
    }
    void status(const std::string& text) override { statuses.push_back(text); }
    void error(const std::string& text) override { errors.push_back(text); }
    // Answers that do not scan are skipped, as the prompt stays open for them;
    // with no answer left the prompt counts as closed.
    int scanf(const std::string& message, const char* fmt, void* p) override {
        prompts.push_back(message);
        while (!answers.empty()) {
            std::string a = answers.front();
            answers.pop_front();
            if (std::sscanf(a.c_str(), fmt, p) >= 1) return 1;
        }
        return 0;
    }
};

// Installs a sink for the lifetime of a scope and puts the previous one back.
class ScopedSink {
  public:
    explicit ScopedSink(Sink* s) : old_(setSink(s)) {}
    ~ScopedSink() { setSink(old_); }
    ScopedSink(const ScopedSink&) = delete;
    ScopedSink& operator=(const ScopedSink&) = delete;

  private:
    Sink* old_;
};

}  // namespace zkLog
