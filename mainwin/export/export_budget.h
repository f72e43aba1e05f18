// The bound a vector export keeps while it works: the CPU time it has taken and the memory
// it holds, each held against its limit as the work goes on, so that the export stops as
// soon as either passes it, whatever was estimated beforehand, or the user asks it to stop.
// No wx, no GL.
#pragma once

#include <cmath>
#include <string>

#include "model/core/log_tee.h"

// What stopped the work.
enum class BudgetStop { None, Time, Memory, Asked };

class ExportBudget {
  public:
    // seconds: CPU time of the process from `since` (the process's CPU seconds when the
    // wait began, as processCpuSeconds() gave them; now when not a number); bytes: memory
    // beyond what the process holds now. The user's asking to stop (Ctrl+Q, the close
    // box) is heard through the zkLog sink in force now.
    ExportBudget(double seconds, double bytes, double since = std::nan(""));

    double secondsLimit() const { return seconds_; }
    double bytesLimit() const { return bytes_; }

    // Memory the work holds (buffers, pieces, the page), counted as it is taken and let go.
    void hold(double bytes) { held_ += bytes; }
    void release(double bytes) { held_ -= bytes; }
    double held() const { return held_; }

    // False, and from then on, once the time or the memory (counted, or grown in the
    // process's resident set) passes its limit, or the user asked the work to stop. Cheap
    // enough to be called often: the clocks are read every so many calls.
    bool go() {
        if (stop_ != BudgetStop::None) return false;
        if (++calls_ < kCallsBetweenLooks && held_ <= bytes_) return true;
        return look();
    }
    // The same, the clocks read now.
    bool look();
    // Whether work of so many more seconds and bytes still fits; when it does not, the
    // work is stopped now, as foreseen.
    bool fits(double seconds, double bytes);

    BudgetStop stopped() const { return stop_; }
    // Whether it stopped for what was still to come rather than what was done.
    bool foreseen() const { return foreseen_; }
    // CPU seconds taken since the start.
    double seconds() const;
    // The most memory found held: counted, or grown in the resident set.
    double bytes() const { return most_; }

  private:
    static const int kCallsBetweenLooks = 4096;
    double seconds_, bytes_;
    double cpu0_, resident0_;
    double held_ = 0, most_ = 0;
    double lastResident_ = 0;  // CPU time of the last read of the resident set
    int calls_ = 0;
    BudgetStop stop_ = BudgetStop::None;
    bool foreseen_ = false;
    zkLog::Sink* user_;  // where the user's asking to stop is heard; null: nowhere
};

// While it lives, work that asks zkLog::StopAsked() (the view drawing into the feedback,
// the search that puts the page in order, the writing, the PDF's finishing) is told to stop
// once the budget is spent or the user asked, not only when the user asked.
class BudgetHeard : public zkLog::ChainedSink {
  public:
    explicit BudgetHeard(ExportBudget& budget) : budget_(budget) {}
    bool stopAsked() override { return !budget_.look(); }

  private:
    ExportBudget& budget_;
};

// CPU seconds of the process so far (all its threads).
double processCpuSeconds();
