// What the machine does between two presses of a player, for the benchmarks that
// time a press or the floor the way the program meets them: a pass over 128 MiB
// (other work filling the caches), or a sleep as long as the one measure.py
// leaves between two presses. Run with the timing paused.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench_program {

enum class Before { Eviction, Sleep };

class OtherWork {
public:
    // The memory for a pass is taken here, before anything is timed or counted.
    explicit OtherWork(Before before) : before_(before) {
        if (before_ == Before::Eviction) memory_.assign(std::size_t{128} << 20, 1);
    }
    void run() {
        if (before_ == Before::Sleep) {
            ::usleep(120000);
            return;
        }
        for (std::size_t i = 0; i < memory_.size(); i += 64) sum_ += ++memory_[i];
    }
    // Read by the caller, so the pass is not optimised away.
    uint64_t sum() const { return sum_; }

private:
    Before before_;
    std::vector<uint8_t> memory_;
    uint64_t sum_ = 0;
};

}  // namespace bench_program
