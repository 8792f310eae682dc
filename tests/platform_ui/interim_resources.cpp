// Interim resource lookup for the UI tests while the platform's own resource
// services are not yet in the tree: just enough of FindResourceW, LoadResource
// and SizeofResource over a .res image for ordinal types and names. Built only
// when platform/core has no resources.cpp.
#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/internal.h"

namespace {

struct Entry {
    uint16_t type;
    uint16_t name;
    const unsigned char* data;
    DWORD size;
};

std::vector<Entry> g_entries;

uint32_t dword_at(std::span<const unsigned char> b, std::size_t at) {
    return static_cast<uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24));
}
uint16_t word_at(std::span<const unsigned char> b, std::size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

}  // namespace

namespace tanrok::platform {

void set_module_resources(std::span<const unsigned char> image) {
    g_entries.clear();
    std::size_t at = 0;
    while (at + 16 <= image.size()) {
        const uint32_t data_size = dword_at(image, at);
        const uint32_t header_size = dword_at(image, at + 4);
        if (header_size < 16 || at + header_size + data_size > image.size()) return;
        if (word_at(image, at + 8) == 0xFFFF && word_at(image, at + 12) == 0xFFFF)
            g_entries.push_back({word_at(image, at + 10), word_at(image, at + 14), image.data() + at + header_size,
                                 data_size});
        at = (at + header_size + data_size + 3) & ~static_cast<std::size_t>(3);
    }
}

HINSTANCE module_instance() { return reinterpret_cast<HINSTANCE>(0x400000); }

int resource_id_of(const void* bytes) {
    for (const Entry& e : g_entries)
        if (e.data == bytes) return e.name;
    return -1;
}

}  // namespace tanrok::platform

HRSRC WINAPI FindResourceW(HMODULE, LPCWSTR name, LPCWSTR type) {
    if (!IS_INTRESOURCE(name) || !IS_INTRESOURCE(type)) return nullptr;
    for (Entry& e : g_entries)
        if (e.name == LOWORD(name) && e.type == LOWORD(type)) return reinterpret_cast<HRSRC>(&e);
    return nullptr;
}

HGLOBAL WINAPI LoadResource(HMODULE, HRSRC found) {
    return found ? const_cast<unsigned char*>(reinterpret_cast<Entry*>(found)->data) : nullptr;
}

DWORD WINAPI SizeofResource(HMODULE, HRSRC found) { return found ? reinterpret_cast<Entry*>(found)->size : 0; }
