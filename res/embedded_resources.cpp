// Gives the embedded resource image a size and a C++ face.
#include "embedded_resources.h"

extern "C" const unsigned char tanrok_res_begin[];
extern "C" const unsigned char tanrok_res_end[];

namespace tanrok {
std::span<const unsigned char> embedded_resources() {
    return {tanrok_res_begin, static_cast<std::size_t>(tanrok_res_end - tanrok_res_begin)};
}
}  // namespace tanrok
