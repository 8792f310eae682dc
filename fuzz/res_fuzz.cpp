// The .res image parser on arbitrary bytes. A damaged image is refused with the
// entry list emptied; an accepted one hands out entries whose names and data lie
// wholly inside the image, which the reads below check under ASan.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/core/testing.h"

namespace tp = tanrok::platform;

namespace {

bool inside(const unsigned char* p, std::size_t n, const uint8_t* data, std::size_t size) {
    return n == 0 || (p >= data && p <= data + size && n <= static_cast<std::size_t>(data + size - p));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<tp::ResourceEntry> entries(1);  // not empty: a refusal must empty it
    const bool ok = tp::parse_resource_image(std::span<const unsigned char>(data, size), entries);
    if (!ok) {
        if (!entries.empty()) {
            std::abort();
        }
        return 0;
    }
    unsigned sum = 0;
    for (const tp::ResourceEntry& e : entries) {
        for (const tp::ResourceKey* key : {&e.type, &e.name}) {
            if (!key->is_ordinal) {
                if (!inside(key->text, key->length * 2, data, size)) {
                    std::abort();
                }
                for (std::size_t i = 0; i < key->length * 2; ++i) sum += key->text[i];
            }
        }
        if (!inside(e.data, e.size, data, size)) {
            std::abort();
        }
        for (uint32_t i = 0; i < e.size; ++i) sum += e.data[i];
    }
    volatile unsigned sink = sum;
    (void)sink;
    return 0;
}
