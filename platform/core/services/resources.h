// The module's resource table: the entries of the .res image that windres writes,
// parsed once when the host hands the image over. FindResourceW and the image
// loaders look entries up here; every pointer handed out points into the image.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <windows.h>

namespace tanrok::platform {

// A TYPE or NAME field: an ordinal, or a string of UTF-16 units in the image.
struct ResourceKey {
    bool is_ordinal = true;
    uint16_t ordinal = 0;
    const unsigned char* text = nullptr;  // little-endian UTF-16 units, not terminated
    std::size_t length = 0;               // in units
};

struct ResourceEntry {
    ResourceKey type;
    ResourceKey name;
    uint16_t language = 0;
    const unsigned char* data = nullptr;
    uint32_t size = 0;
};

// Parses a .res image. False, with entries emptied, when any header is damaged.
bool parse_resource_image(std::span<const unsigned char> image, std::vector<ResourceEntry>& entries);

// The entry of the module's table with that type and name (FindResourceW's rules:
// ordinals, strings compared without regard to ASCII case, "#123" for an ordinal),
// or nullptr.
const ResourceEntry* find_resource(LPCWSTR name, LPCWSTR type);

// The entry whose bytes start at `bytes`, or nullptr.
const ResourceEntry* resource_entry_of(const void* bytes);

// The bytes of a resource by type and integer id, empty when there is none.
std::span<const unsigned char> resource_bytes(int id, LPCWSTR type);

// The resource id of an image pointer handed out by LoadResource, or -1.
int resource_id_of(const void* bytes);

}  // namespace tanrok::platform
