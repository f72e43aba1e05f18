// A zkLog sink that keeps what is appended while passing everything on to the sink
// that was installed before it, so that a caller can quote the messages of one step.
#pragma once

#include <string>

#include "model/core/log.h"

namespace zkLog {

class TeeSink : public Sink {
  public:
    // Installs itself; the previous sink comes back when it goes.
    TeeSink() : next_(setSink(this)) {}
    ~TeeSink() override { setSink(next_); }
    TeeSink(const TeeSink&) = delete;
    TeeSink& operator=(const TeeSink&) = delete;

    const std::string& text() const { return text_; }

    void append(const std::string& t) override {
        text_ += t;
        Forward f(next_);
        Printf("%s", t.c_str());
    }
    void status(const std::string& t) override {
        Forward f(next_);
        StatusTxt("%s", t.c_str());
    }
    void error(const std::string& t) override {
        Forward f(next_);
        Error("%s", t.c_str());
    }
    int scanf(const std::string& message, const char* fmt, void* p) override {
        Forward f(next_);
        return Scanf(message.c_str(), fmt, p);
    }

  private:
    // The previous sink (or standard output when none) handles one call.
    class Forward {
      public:
        explicit Forward(Sink* next) : me_(setSink(next)) {}
        ~Forward() { setSink(me_); }

      private:
        Sink* me_;
    };
    Sink* next_;
    std::string text_;
};

}  // namespace zkLog
