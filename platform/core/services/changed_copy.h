// Copies and fills that say which pixels they changed. Each row operation writes
// its pixels and, in the same pass, finds the first and the last column whose
// value was different before; a band accumulator turns those row spans into a few
// rectangles (one per band of rows, joined where neighbours cover the same
// columns). Neither needs the window manager nor any storage of its own beyond a
// few words, so a transfer can learn its damage without a second look at the
// frame and without touching the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tanrok::platform {

// The columns [first, last) of a row that an operation changed; empty (0, 0)
// when it changed none.
struct ChangedSpan {
    std::size_t first = 0;
    std::size_t last = 0;
    bool empty() const { return first >= last; }
    bool operator==(const ChangedSpan&) const = default;
};

// Writes n pixels of src over dst and returns the columns whose value differed.
// dst and src must not overlap. Pixels that are already equal are not written.
ChangedSpan copy_changed(uint32_t* __restrict dst, const uint32_t* __restrict src, std::size_t n);
// Writes colour over n pixels of dst and returns the columns that held another value.
ChangedSpan fill_changed(uint32_t* dst, uint32_t colour, std::size_t n);

// One implementation of the two: its vector unit's name and its functions.
struct ChangedRowKernel {
    const char* name = "";
    ChangedSpan (*copy)(uint32_t* __restrict dst, const uint32_t* __restrict src, std::size_t n) = nullptr;
    ChangedSpan (*fill)(uint32_t* dst, uint32_t colour, std::size_t n) = nullptr;
};
// Every implementation this build holds that this processor can run, the widest
// first (the one copy_changed and fill_changed use), one pixel at a time last.
std::span<const ChangedRowKernel> changed_row_kernels();

// A rectangle of a surface's pixels: left and top inside, right and bottom outside.
struct DamageRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const DamageRect&) const = default;
};

// Gathers the changed spans of rows into rectangles. Rows are grouped in bands of
// kBandRows rows (counted from row 0 of the surface, so that every transfer to it
// agrees on them): a band's rectangle covers its changed rows, from the first
// to the last, and the columns from the least first to the greatest last. A
// finished band joins the rectangle before it when both cover the same columns
// and touch, so a change over the whole width is one rectangle. Rows may come
// downwards or upwards; a band left and entered again only gives one more
// rectangle. Every finished rectangle goes to the sink, the last at finish().
class BandAccumulator {
public:
    static constexpr int kBandRows = 16;
    using Sink = void (*)(void* context, const DamageRect& area);

    BandAccumulator(Sink sink, void* context) : sink_(sink), context_(context) {}
    BandAccumulator(const BandAccumulator&) = delete;
    BandAccumulator& operator=(const BandAccumulator&) = delete;
    ~BandAccumulator() { finish(); }

    // Columns [first, last) of row changed; an empty span is nothing.
    void add(int row, int first, int last);
    void add(int row, int left, ChangedSpan span) {
        if (!span.empty()) add(row, left + static_cast<int>(span.first), left + static_cast<int>(span.last));
    }
    // Hands over what is still held; the accumulator is empty afterwards.
    void finish();

private:
    void close_band();
    void emit(const DamageRect& area) {
        if (sink_ != nullptr) sink_(context_, area);
    }

    Sink sink_;
    void* context_;
    bool has_band_ = false;
    int band_ = 0;          // the band being gathered
    DamageRect current_{};  // its rectangle so far
    bool has_pending_ = false;
    DamageRect pending_{};  // finished bands joined, not yet handed over
};

// Copies a block of rows: rows rows of width pixels, row r of the destination at
// dst + r * dst_pitch and of the source at src + r * src_pitch (pitches in
// pixels), the two blocks apart in memory. The destination block's top-left pixel
// is (left, top) of its surface; what changed goes to bands in those coordinates.
void copy_rows_changed(uint32_t* dst, std::ptrdiff_t dst_pitch, const uint32_t* src, std::ptrdiff_t src_pitch,
                       int width, int rows, int left, int top, BandAccumulator& bands);
// Fills a block of rows with colour, the same way.
void fill_rows_changed(uint32_t* dst, std::ptrdiff_t dst_pitch, uint32_t colour, int width, int rows, int left,
                       int top, BandAccumulator& bands);

}  // namespace tanrok::platform
