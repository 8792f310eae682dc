// The faults injected into the file calls for the hardening tests: the Nth call of
// a kind fails, a hook runs before each call, and a disk that fills.
#include "platform/core/services/file_faults.h"

#include <algorithm>
#include <cstdint>

namespace tanrok::platform {
namespace {

FileFaults g_faults;
int g_call_counts[5] = {};

}  // namespace

namespace files {

bool injected_failure(FileCall call) {
    const int number = ++g_call_counts[static_cast<int>(call)];
    if (g_faults.before_call != nullptr) {
        g_faults.before_call(call, number);
    }
    int target = 0;
    switch (call) {
        case FileCall::Open:
            target = g_faults.fail_open;
            break;
        case FileCall::Read:
            target = g_faults.fail_read;
            break;
        case FileCall::Write:
            target = g_faults.fail_write;
            break;
        case FileCall::Close:
            target = g_faults.fail_close;
            break;
        case FileCall::Seek:
            target = g_faults.fail_seek;
            break;
    }
    return target != 0 && number == target;
}

std::size_t disk_allows(std::size_t wanted) {
    if (g_faults.disk_space < 0) {
        return wanted;
    }
    const auto allowed = static_cast<std::size_t>(std::min<int64_t>(g_faults.disk_space, static_cast<int64_t>(wanted)));
    g_faults.disk_space -= static_cast<int64_t>(allowed);
    return allowed;
}

}  // namespace files

void set_file_faults(const FileFaults& faults) {
    g_faults = faults;
    for (int& count : g_call_counts) {
        count = 0;
    }
}

void clear_file_faults() { set_file_faults(FileFaults{}); }

}  // namespace tanrok::platform
