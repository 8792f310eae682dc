// FindResourceW, LoadResource and SizeofResource over the module's .res image: the
// header-per-resource format windres writes (sizes, TYPE and NAME as ordinal or
// string, version fields, DWORD alignment). Languages are not matched: the first
// entry of the right type and name is the resource, whatever the host's locale.
#include "platform/core/services/resources.h"

#include <cstring>

#include "platform/core/handles.h"
#include "platform/core/internal.h"

namespace tanrok::platform {
namespace {

std::vector<ResourceEntry> g_entries;
// Each image the module is given makes the handles found in the one before stale.
uint32_t g_entries_generation = 0;

uint16_t read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t read32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Reads an ordinal-or-string field at offset `at` of a header of `size` bytes.
bool read_key(const unsigned char* header, std::size_t size, std::size_t& at, ResourceKey& key) {
    if (at + 2 > size) {
        return false;
    }
    if (read16(header + at) == 0xFFFF) {
        if (at + 4 > size) {
            return false;
        }
        key.is_ordinal = true;
        key.ordinal = read16(header + at + 2);
        at += 4;
        return true;
    }
    key.is_ordinal = false;
    key.text = header + at;
    key.length = 0;
    while (true) {
        if (at + 2 > size) {
            return false;  // no terminator inside the header
        }
        if (read16(header + at) == 0) {
            at += 2;
            return true;
        }
        ++key.length;
        at += 2;
    }
}

char16_t ascii_upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// Turns a name or type argument into a key: an ordinal (MAKEINTRESOURCE or "#123")
// or a string.
struct Wanted {
    bool is_ordinal = true;
    uint16_t ordinal = 0;
    LPCWSTR text = nullptr;
    std::size_t length = 0;
};

bool make_wanted(LPCWSTR arg, Wanted& wanted) {
    if (arg == nullptr) {
        return false;
    }
    if (IS_INTRESOURCE(arg)) {
        wanted.is_ordinal = true;
        wanted.ordinal = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(arg));
        return true;
    }
    if (arg[0] == u'#') {
        uint32_t value = 0;
        std::size_t i = 1;
        for (; arg[i] != 0; ++i) {
            if (arg[i] < u'0' || arg[i] > u'9' || value > 0xFFFF) {
                return false;
            }
            value = value * 10 + static_cast<uint32_t>(arg[i] - u'0');
        }
        if (i == 1 || value > 0xFFFF) {
            return false;
        }
        wanted.is_ordinal = true;
        wanted.ordinal = static_cast<uint16_t>(value);
        return true;
    }
    wanted.is_ordinal = false;
    wanted.text = arg;
    wanted.length = 0;
    while (arg[wanted.length] != 0) {
        ++wanted.length;
    }
    return true;
}

bool key_matches(const ResourceKey& key, const Wanted& wanted) {
    if (key.is_ordinal != wanted.is_ordinal) {
        return false;
    }
    if (key.is_ordinal) {
        return key.ordinal == wanted.ordinal;
    }
    if (key.length != wanted.length) {
        return false;
    }
    for (std::size_t i = 0; i < key.length; ++i) {
        if (ascii_upper(static_cast<char16_t>(read16(key.text + 2 * i))) != ascii_upper(wanted.text[i])) {
            return false;
        }
    }
    return true;
}

bool is_module(HMODULE module) { return module == nullptr || module == module_instance(); }

const ResourceEntry* entry_of(HRSRC info) {
    uint32_t index = 0;
    uint32_t generation = 0;
    if (!split_handle(info, HandleKind::Resource, index, generation) || generation != g_entries_generation ||
        index >= g_entries.size()) {
        return nullptr;
    }
    return &g_entries[index];
}

HRSRC handle_of(const ResourceEntry* entry) {
    if (entry == nullptr) {
        return nullptr;
    }
    const auto index = static_cast<uint32_t>(entry - g_entries.data());
    // An image of more entries than a handle can name keeps the rest out of reach.
    return index < kHandleMaxSlots ? to_handle<HRSRC>(HandleKind::Resource, index, g_entries_generation) : nullptr;
}

}  // namespace

bool parse_resource_image(std::span<const unsigned char> image, std::vector<ResourceEntry>& entries) {
    entries.clear();
    std::size_t pos = 0;
    const std::size_t size = image.size();
    while (pos < size) {
        if (size - pos < 8) {
            // Trailing padding is allowed; anything else is a damaged header.
            for (std::size_t i = pos; i < size; ++i) {
                if (image[i] != 0) {
                    entries.clear();
                    return false;
                }
            }
            break;
        }
        const unsigned char* header = image.data() + pos;
        const uint32_t data_size = read32(header);
        const uint32_t header_size = read32(header + 4);
        if (header_size < 32 || header_size % 4 != 0 || header_size > size - pos ||
            data_size > size - pos - header_size) {
            entries.clear();
            return false;
        }
        ResourceEntry entry;
        std::size_t at = 8;
        if (!read_key(header, header_size, at, entry.type) || !read_key(header, header_size, at, entry.name)) {
            entries.clear();
            return false;
        }
        at = (at + 3) & ~std::size_t{3};
        if (at + 16 > header_size) {
            entries.clear();
            return false;
        }
        entry.language = read16(header + at + 6);
        entry.data = header + header_size;
        entry.size = data_size;
        // The first entry of every .res is an empty marker with type and name 0.
        const bool marker = entry.type.is_ordinal && entry.type.ordinal == 0 && entry.name.is_ordinal &&
                            entry.name.ordinal == 0 && data_size == 0;
        if (!marker) {
            entries.push_back(entry);
        }
        const std::size_t next = pos + header_size + data_size;
        pos = next + ((4 - next % 4) % 4);
    }
    return true;
}

void set_module_resources(std::span<const unsigned char> image) {
    if (!parse_resource_image(image, g_entries)) {
        g_entries.clear();
    }
    g_entries_generation = next_generation(g_entries_generation);
}

// The instance handle has no pixels or code behind it; it only has to be a stable,
// non-null value that the calls recognise.
HINSTANCE module_instance() { return to_handle<HINSTANCE>(HandleKind::Module, 0, 0); }

const ResourceEntry* resource_entry_of(const void* bytes) {
    if (bytes == nullptr) {
        return nullptr;
    }
    for (const ResourceEntry& entry : g_entries) {
        if (entry.data == bytes) {
            return &entry;
        }
    }
    return nullptr;
}

int resource_id_of(const void* bytes) {
    const ResourceEntry* entry = resource_entry_of(bytes);
    return entry != nullptr && entry->name.is_ordinal ? entry->name.ordinal : -1;
}

const ResourceEntry* find_resource(LPCWSTR name, LPCWSTR type) {
    Wanted wanted_name;
    Wanted wanted_type;
    if (!make_wanted(name, wanted_name) || !make_wanted(type, wanted_type)) {
        return nullptr;
    }
    for (const ResourceEntry& entry : g_entries) {
        if (key_matches(entry.type, wanted_type) && key_matches(entry.name, wanted_name)) {
            return &entry;
        }
    }
    return nullptr;
}

std::span<const unsigned char> resource_bytes(int id, LPCWSTR type) {
    if (id < 0 || id > 0xFFFF) {
        return {};
    }
    const ResourceEntry* entry = find_resource(MAKEINTRESOURCEW(id), type);
    if (entry == nullptr) {
        return {};
    }
    return {entry->data, entry->size};
}

}  // namespace tanrok::platform

using namespace tanrok::platform;

HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
    if (!is_module(hModule)) {
        return nullptr;
    }
    return handle_of(find_resource(lpName, lpType));
}

HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
    const ResourceEntry* entry = is_module(hModule) ? entry_of(hResInfo) : nullptr;
    if (entry == nullptr) {
        return nullptr;
    }
    // A resource of no bytes still has an address, but nothing to load.
    return entry->size == 0 ? nullptr : const_cast<unsigned char*>(entry->data);
}

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
    const ResourceEntry* entry = is_module(hModule) ? entry_of(hResInfo) : nullptr;
    return entry == nullptr ? 0 : entry->size;
}
