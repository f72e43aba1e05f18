// zkLog sinks put in front of the one installed before them, for as long as they live: a
// sink that keeps what is appended, so that a caller can quote the messages of one step, and
// the base they share, which passes everything on.
#pragma once

#include <string>

#include "model/core/log.h"

namespace zkLog {

// Installs itself and passes every call on to the sink installed before it (or to standard
// output and error when there was none), which comes back when it goes. A subclass handles
// what it changes.
class ChainedSink : public Sink {
  public:
    ChainedSink() : next_(setSink(this)) {}
    ~ChainedSink() override { setSink(next_); }
    ChainedSink(const ChainedSink&) = delete;
    ChainedSink& operator=(const ChainedSink&) = delete;

    void append(const std::string& t) override {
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
    bool stopAsked() override {
        Forward f(next_);
        return StopAsked();
    }

  protected:
    // The previous sink (or standard output when none) handles one call.
    class Forward {
      public:
        explicit Forward(Sink* next) : me_(setSink(next)) {}
        ~Forward() { setSink(me_); }

      private:
        Sink* me_;
    };
    Sink* next_;
};

class TeeSink : public ChainedSink {
  public:
    const std::string& text() const { return text_; }

    void append(const std::string& t) override {
        text_ += t;
        ChainedSink::append(t);
    }

  private:
    std::string text_;
};

}  // namespace zkLog
