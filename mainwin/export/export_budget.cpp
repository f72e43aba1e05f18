// The running bound of a vector export.
#include "mainwin/export/export_budget.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The resident set of the process in bytes; 0 when unknown.
double residentBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    const int got = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return got == 2 ? (double)resident * (double)sysconf(_SC_PAGESIZE) : 0;
}

// The resident set is read at most this often (CPU seconds): a read costs a system call
// and a parse, and what the GL and gl2ps take grows with the work, not in bursts.
const double kResidentEvery = 0.02;

}  // namespace

double processCpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

ExportBudget::ExportBudget(double seconds, double bytes, double since)
    : seconds_(seconds),
      bytes_(bytes),
      cpu0_(std::isnan(since) ? processCpuSeconds() : since),
      resident0_(residentBytes()),
      user_(zkLog::sink()) {}

double ExportBudget::seconds() const {
    return processCpuSeconds() - cpu0_;
}

bool ExportBudget::look() {
    calls_ = 0;
    if (stop_ != BudgetStop::None) return false;
    const double cpu = seconds();
    most_ = std::max(most_, held_);
    if (cpu - lastResident_ >= kResidentEvery || lastResident_ == 0) {
        lastResident_ = std::max(cpu, 1e-9);
        const double resident = residentBytes();
        if (resident > 0 && resident0_ > 0) most_ = std::max(most_, resident - resident0_);
    }
    if (cpu > seconds_)
        stop_ = BudgetStop::Time;
    else if (most_ > bytes_ || held_ > bytes_)
        stop_ = BudgetStop::Memory;
    else if (user_ && user_->stopAsked())
        stop_ = BudgetStop::Asked;
    return stop_ == BudgetStop::None;
}

bool ExportBudget::fits(double seconds, double bytes) {
    if (!look()) return false;
    if (this->seconds() + seconds > seconds_)
        stop_ = BudgetStop::Time;
    else if (std::max(most_, held_) + bytes > bytes_)
        stop_ = BudgetStop::Memory;
    foreseen_ = stop_ != BudgetStop::None;
    return !foreseen_;
}
