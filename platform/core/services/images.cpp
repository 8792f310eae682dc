// LoadBitmapW and LoadImageW: bitmaps and icons from the module's resources, decoded
// once into the screen format. An icon group (RT_GROUP_ICON) lists its images; the
// one closest to the size asked for is decoded from its RT_ICON resource, once: a
// later load of the same image hands out the same icon.
#include <cstdlib>

#include "platform/core/services/dib.h"
#include "platform/core/services/gdi.h"
#include "platform/core/services/images.h"
#include "platform/core/services/resources.h"

namespace tanrok::platform {
namespace {

constexpr UINT kLoadFromFile = 0x00000010;  // LR_LOADFROMFILE: not offered by the device

HBITMAP bitmap_from_resource(LPCWSTR name) {
    const ResourceEntry* entry = find_resource(name, RT_BITMAP);
    if (entry == nullptr) {
        return nullptr;
    }
    Surface image;
    if (!decode_packed_dib({entry->data, entry->size}, image)) {
        return nullptr;
    }
    return create_bitmap(std::move(image));
}

// The image of the group closest to size × size (0: the largest), preferring more
// colours among equals; nullptr for a damaged group or a missing image.
const ResourceEntry* pick_image(const ResourceEntry& group, int size) {
    const unsigned char* g = group.data;
    if (group.size < 6 || (g[2] | (g[3] << 8)) != 1) {
        return nullptr;
    }
    const int count = g[4] | (g[5] << 8);
    if (group.size < 6 + 14 * static_cast<std::size_t>(count)) {
        return nullptr;
    }
    int best = -1;
    long best_score = 0;
    int best_bits = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned char* e = g + 6 + 14 * i;
        const int width = e[0] == 0 ? 256 : e[0];
        const int height = e[1] == 0 ? 256 : e[1];
        const int bits = e[6] | (e[7] << 8);
        const long score = size == 0 ? -static_cast<long>(width) * height
                                     : std::labs(static_cast<long>(width) - size) + std::labs(static_cast<long>(height) - size);
        if (best < 0 || score < best_score || (score == best_score && bits > best_bits)) {
            best = i;
            best_score = score;
            best_bits = bits;
        }
    }
    if (best < 0) {
        return nullptr;
    }
    const unsigned char* e = g + 6 + 14 * best;
    const int id = e[12] | (e[13] << 8);
    return find_resource(MAKEINTRESOURCEW(id), RT_ICON);
}

bool decode_group(const ResourceEntry& group, int size, Surface& argb) {
    const ResourceEntry* image = pick_image(group, size);
    return image != nullptr && decode_icon_image({image->data, image->size}, argb);
}

// What names an icon image for shared_icon: its bytes, whichever module holds them.
uint64_t image_key(const ResourceEntry& image) {
    uint64_t h = 1469598103934665603ull ^ image.size;
    for (std::size_t i = 0; i < image.size; ++i) {
        h = (h ^ image.data[i]) * 1099511628211ull;
    }
    return h;
}

}  // namespace

bool icon_image(int group_id, int size, Surface& argb) {
    if (group_id < 0 || group_id > 0xFFFF || size < 0) {
        return false;
    }
    const ResourceEntry* group = find_resource(MAKEINTRESOURCEW(group_id), RT_GROUP_ICON);
    return group != nullptr && decode_group(*group, size, argb);
}

bool icon_pixels(HICON icon, Surface& argb) {
    const Surface* s = icon_surface(icon);
    if (s == nullptr) {
        return false;
    }
    argb = *s;
    return true;
}

}  // namespace tanrok::platform

using namespace tanrok::platform;

HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
    if (hInstance != module_instance() && hInstance != nullptr) {
        return nullptr;
    }
    return bitmap_from_resource(lpBitmapName);
}

HANDLE WINAPI LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
    if ((hInst != module_instance() && hInst != nullptr) || (fuLoad & kLoadFromFile) != 0 || cx < 0 || cy < 0) {
        return nullptr;
    }
    if (type == IMAGE_BITMAP) {
        return bitmap_from_resource(name);
    }
    if (type != IMAGE_ICON) {
        return nullptr;
    }
    const ResourceEntry* group = find_resource(name, RT_GROUP_ICON);
    const ResourceEntry* image = group != nullptr ? pick_image(*group, cx > cy ? cx : cy) : nullptr;
    if (image == nullptr) {
        return nullptr;
    }
    const uint64_t key = image_key(*image);
    if (HICON icon = shared_icon(key)) {
        return icon;
    }
    Surface argb;
    if (!decode_icon_image({image->data, image->size}, argb)) {
        return nullptr;
    }
    return create_icon(std::move(argb), key);
}
