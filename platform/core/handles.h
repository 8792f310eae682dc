// How the core turns its fixed pools into handles of every kind: a kind, a generation and a
// slot index packed into one pointer-sized value. A handle kept after its object was
// deleted no longer matches its slot, so stale and foreign values are refused.
#pragma once

#include <cstdint>

namespace tanrok::platform {

enum class HandleKind : uint32_t {
    Dc = 1,
    Bitmap = 2,
    Brush = 3,
    Icon = 4,
    File = 5,
    Window = 6,
    Menu = 7,
    Resource = 8,
    Module = 9,
};

inline constexpr uint32_t kHandleIndexBits = 12;
inline constexpr uint32_t kHandleGenerationBits = 12;
inline constexpr uint32_t kHandleMaxSlots = 1u << kHandleIndexBits;

inline uintptr_t make_handle(HandleKind kind, uint32_t index, uint32_t generation) {
    return (static_cast<uintptr_t>(kind) << (kHandleIndexBits + kHandleGenerationBits)) |
           (static_cast<uintptr_t>(generation & ((1u << kHandleGenerationBits) - 1)) << kHandleIndexBits) |
           static_cast<uintptr_t>(index);
}

// Splits a handle of the given kind; false for any value that is not one.
inline bool split_handle(const void* handle, HandleKind kind, uint32_t& index, uint32_t& generation) {
    const auto value = reinterpret_cast<uintptr_t>(handle);
    if ((value >> (kHandleIndexBits + kHandleGenerationBits)) != static_cast<uintptr_t>(kind)) {
        return false;
    }
    index = static_cast<uint32_t>(value & (kHandleMaxSlots - 1));
    generation = static_cast<uint32_t>((value >> kHandleIndexBits) & ((1u << kHandleGenerationBits) - 1));
    return true;
}

// The generation a slot's next object gets once its present one is gone.
inline uint32_t next_generation(uint32_t generation) {
    return (generation + 1) & ((1u << kHandleGenerationBits) - 1);
}

template <typename Handle>
Handle to_handle(HandleKind kind, uint32_t index, uint32_t generation) {
    return reinterpret_cast<Handle>(make_handle(kind, index, generation));
}

}  // namespace tanrok::platform
