// The bound a vector export keeps while it works: the CPU time it has taken and the memory
// it holds, each held against its limit as the work goes on, so that the export stops as
// soon as either passes it, whatever was estimated beforehand. No wx, no GL.
#pragma once

#include <string>

// What stopped the work.
enum class BudgetStop { None, Time, Memory };

class ExportBudget {
  public:
    // seconds: CPU time of the process from now on; bytes: memory beyond what the
    // process holds now.
    ExportBudget(double seconds, double bytes);

    double secondsLimit() const { return seconds_; }
    double bytesLimit() const { return bytes_; }

    // Memory the work holds (buffers, pieces, the page), counted as it is taken and let go.
    void hold(double bytes) { held_ += bytes; }
    void release(double bytes) { held_ -= bytes; }
    double held() const { return held_; }

    // False, and from then on, once the time or the memory (counted, or grown in the
    // process's resident set) passes its limit. Cheap enough to be called often: the
    // clocks are read every so many calls.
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
};

// CPU seconds of the process so far (all its threads).
double processCpuSeconds();
