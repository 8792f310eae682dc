// The comparing row operations. Four vectors of pixels at a time, the source (or
// the colour) is compared with what the destination holds; a block that matches
// is left alone, any other is written, and the span's ends move (the loop itself
// is changed_copy_rows.h). x86-64 always has SSE2, and AVX2 where the processor
// says so; WebAssembly has its vector instructions; elsewhere one pixel at a time.
// Both rows are read a little ahead of use: the frames are larger than the
// nearest caches, and the comparison reads the destination as well as the source.
#include "platform/core/services/changed_copy.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TANROK_CHANGED_X86 1
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define TANROK_CHANGED_WASM 1
#endif

namespace tanrok::platform {
namespace {

// Where a row's span stands while it is looked at: first == none until a pixel
// differs.
struct SpanSoFar {
    std::size_t none;
    std::size_t first;
    std::size_t last = 0;
    explicit SpanSoFar(std::size_t n) : none(n), first(n) {}
    // The pixels of the lanes at `at` whose bits in differ are set changed.
    void block(std::size_t at, uint32_t differ) {
        if (first == none) first = at + static_cast<std::size_t>(std::countr_zero(differ));
        last = at + static_cast<std::size_t>(std::bit_width(differ));
    }
    void pixel(std::size_t at) {
        if (first == none) first = at;
        last = at + 1;
    }
    ChangedSpan result() const { return first == none ? ChangedSpan{} : ChangedSpan{first, last}; }
};

namespace scalar {

ChangedSpan copy_row(uint32_t* __restrict dst, const uint32_t* __restrict src, std::size_t n) {
    SpanSoFar span(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (dst[i] == src[i]) continue;
        dst[i] = src[i];
        span.pixel(i);
    }
    return span.result();
}

ChangedSpan fill_row(uint32_t* dst, uint32_t colour, std::size_t n) {
    SpanSoFar span(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (dst[i] == colour) continue;
        dst[i] = colour;
        span.pixel(i);
    }
    return span.result();
}

}  // namespace scalar

#if defined(TANROK_CHANGED_X86) || defined(TANROK_CHANGED_WASM)
// Asks for the cache line this far ahead of p: a prefetch never faults, and the
// address is worked out as a number, so it may lie beyond the row.
constexpr std::uintptr_t kAheadBytes = 2048;
constexpr std::size_t kLinePixels = 64 / sizeof(uint32_t);
inline void prefetch(const uint32_t* p) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(p) + kAheadBytes));
}
#endif

#if defined(TANROK_CHANGED_X86)

namespace sse2 {
using Lanes = __m128i;
inline constexpr std::size_t kLanes = 4;
inline Lanes load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store(uint32_t* p, Lanes v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline Lanes splat(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
inline Lanes equal(Lanes a, Lanes b) { return _mm_cmpeq_epi32(a, b); }
inline Lanes both(Lanes a, Lanes b) { return _mm_and_si128(a, b); }
inline bool all_set(Lanes v) { return _mm_movemask_epi8(v) == 0xFFFF; }
inline uint32_t lane_bits(Lanes v) { return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(v))); }
#include "platform/core/services/changed_copy_rows.h"
}  // namespace sse2

// Everything defined from here to the pop may use AVX2; it runs only where
// the processor has it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
using Lanes = __m256i;
inline constexpr std::size_t kLanes = 8;
inline Lanes load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline void store(uint32_t* p, Lanes v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
inline Lanes splat(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
inline Lanes equal(Lanes a, Lanes b) { return _mm256_cmpeq_epi32(a, b); }
inline Lanes both(Lanes a, Lanes b) { return _mm256_and_si256(a, b); }
inline bool all_set(Lanes v) { return _mm256_movemask_epi8(v) == -1; }
inline uint32_t lane_bits(Lanes v) { return static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(v))); }
#include "platform/core/services/changed_copy_rows.h"
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

bool has_avx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#elif defined(TANROK_CHANGED_WASM)

namespace wasm {
using Lanes = v128_t;
inline constexpr std::size_t kLanes = 4;
inline Lanes load(const uint32_t* p) { return wasm_v128_load(p); }
inline void store(uint32_t* p, Lanes v) { wasm_v128_store(p, v); }
inline Lanes splat(uint32_t v) { return wasm_i32x4_splat(static_cast<int32_t>(v)); }
inline Lanes equal(Lanes a, Lanes b) { return wasm_i32x4_eq(a, b); }
inline Lanes both(Lanes a, Lanes b) { return wasm_v128_and(a, b); }
inline bool all_set(Lanes v) { return wasm_i32x4_all_true(v); }
inline uint32_t lane_bits(Lanes v) { return wasm_i32x4_bitmask(v); }
#include "platform/core/services/changed_copy_rows.h"
}  // namespace wasm

#endif

// The widest first.
struct Kernels {
    std::array<ChangedRowKernel, 3> list{};
    std::size_t count = 0;
    void add(const ChangedRowKernel& k) { list[count++] = k; }
};

const Kernels& kernels() {
    static const Kernels all = [] {
        Kernels k;
#if defined(TANROK_CHANGED_X86)
        if (has_avx2()) k.add({"avx2", &avx2::copy_row, &avx2::fill_row});
        k.add({"sse2", &sse2::copy_row, &sse2::fill_row});
#elif defined(TANROK_CHANGED_WASM)
        k.add({"wasm-simd128", &wasm::copy_row, &wasm::fill_row});
#endif
        k.add({"scalar", &scalar::copy_row, &scalar::fill_row});
        return k;
    }();
    return all;
}

const ChangedRowKernel& widest() {
    static const ChangedRowKernel& k = kernels().list[0];
    return k;
}

}  // namespace

std::span<const ChangedRowKernel> changed_row_kernels() {
    const Kernels& k = kernels();
    return {k.list.data(), k.count};
}

ChangedSpan copy_changed(uint32_t* __restrict dst, const uint32_t* __restrict src, std::size_t n) {
    return widest().copy(dst, src, n);
}

ChangedSpan fill_changed(uint32_t* dst, uint32_t colour, std::size_t n) { return widest().fill(dst, colour, n); }

void BandAccumulator::add(int row, int first, int last) {
    if (first >= last) return;
    // Rounded down, so that rows above the top fall into bands the same way.
    const int band = row >= 0 ? row / kBandRows : -1 - (-1 - row) / kBandRows;
    if (!has_band_ || band != band_) {
        close_band();
        has_band_ = true;
        band_ = band;
        current_ = DamageRect{first, row, last, row + 1};
        return;
    }
    current_.left = std::min(current_.left, first);
    current_.right = std::max(current_.right, last);
    current_.top = std::min(current_.top, row);
    current_.bottom = std::max(current_.bottom, row + 1);
}

void BandAccumulator::close_band() {
    if (!has_band_) return;
    has_band_ = false;
    if (has_pending_ && pending_.left == current_.left && pending_.right == current_.right &&
        (pending_.bottom == current_.top || current_.bottom == pending_.top)) {
        pending_.top = std::min(pending_.top, current_.top);
        pending_.bottom = std::max(pending_.bottom, current_.bottom);
        return;
    }
    if (has_pending_) emit(pending_);
    pending_ = current_;
    has_pending_ = true;
}

void BandAccumulator::finish() {
    close_band();
    if (has_pending_) emit(pending_);
    has_pending_ = false;
}

void copy_rows_changed(uint32_t* dst, std::ptrdiff_t dst_pitch, const uint32_t* src, std::ptrdiff_t src_pitch,
                       int width, int rows, int left, int top, BandAccumulator& bands) {
    if (width <= 0) return;
    const auto n = static_cast<std::size_t>(width);
    for (int r = 0; r < rows; ++r) {
        bands.add(top + r, left, copy_changed(dst + r * dst_pitch, src + r * src_pitch, n));
    }
}

void fill_rows_changed(uint32_t* dst, std::ptrdiff_t dst_pitch, uint32_t colour, int width, int rows, int left,
                       int top, BandAccumulator& bands) {
    if (width <= 0) return;
    const auto n = static_cast<std::size_t>(width);
    for (int r = 0; r < rows; ++r) bands.add(top + r, left, fill_changed(dst + r * dst_pitch, colour, n));
}

}  // namespace tanrok::platform
