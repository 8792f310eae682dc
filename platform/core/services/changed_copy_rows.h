// The comparing row loop, written once for every vector unit: changed_copy.cpp
// includes this (on purpose without a guard) inside a namespace of its own for
// each, after defining there
//   Lanes, kLanes                    a vector of kLanes pixels
//   load(p), store(p, v), splat(c)   unaligned moves, a pixel in every lane
//   equal(a, b), both(a, b)          lane-wise equality (all ones or zero), and
//   all_set(v)                       whether every lane of v is all ones
//   lane_bits(v)                     one bit a lane of an equality, lane 0 lowest
// A block is four vectors. Its equalities are combined into one test; only a
// block that differs is written, and the first such block's and the last one's
// equalities give the exact first and last column, so a block costs no more
// than its loads, compares and (when it changed) stores.

inline constexpr std::size_t kBlock = 4 * kLanes;

// Every cache line of the block that far ahead.
inline void prefetch_block(const uint32_t* p) {
    for (std::size_t k = 0; k < kBlock; k += kLinePixels) prefetch(p + k);
}

inline uint32_t block_bits(Lanes a, Lanes b, Lanes c, Lanes d) {
    return lane_bits(a) | lane_bits(b) << kLanes | lane_bits(c) << (2 * kLanes) | lane_bits(d) << (3 * kLanes);
}

// The pixels to write: another row's, read ahead of use, or one colour.
struct FromRow {
    const uint32_t* __restrict pixels;
    Lanes lanes(std::size_t at) const { return load(pixels + at); }
    uint32_t pixel(std::size_t at) const { return pixels[at]; }
    void ahead(std::size_t at) const { prefetch_block(pixels + at); }
};
struct FromColour {
    uint32_t colour;
    Lanes all;
    Lanes lanes(std::size_t) const { return all; }
    uint32_t pixel(std::size_t) const { return colour; }
    void ahead(std::size_t) const {}
};

template <class From>
ChangedSpan write_changed(uint32_t* __restrict dst, const From& from, std::size_t n) {
    SpanSoFar span(n);
    std::size_t i = 0;
    bool differed = false;
    std::size_t last_block = 0;
    Lanes l0 = splat(0), l1 = l0, l2 = l0, l3 = l0;  // the last differing block's equalities
    for (; i + kBlock <= n; i += kBlock) {
        from.ahead(i);
        prefetch_block(dst + i);
        const Lanes a = from.lanes(i);
        const Lanes b = from.lanes(i + kLanes);
        const Lanes c = from.lanes(i + 2 * kLanes);
        const Lanes d = from.lanes(i + 3 * kLanes);
        const Lanes e0 = equal(a, load(dst + i));
        const Lanes e1 = equal(b, load(dst + i + kLanes));
        const Lanes e2 = equal(c, load(dst + i + 2 * kLanes));
        const Lanes e3 = equal(d, load(dst + i + 3 * kLanes));
        if (all_set(both(both(e0, e1), both(e2, e3)))) continue;
        store(dst + i, a);
        store(dst + i + kLanes, b);
        store(dst + i + 2 * kLanes, c);
        store(dst + i + 3 * kLanes, d);
        if (!differed) span.first = i + static_cast<std::size_t>(std::countr_zero(~block_bits(e0, e1, e2, e3)));
        differed = true;
        last_block = i;
        l0 = e0;
        l1 = e1;
        l2 = e2;
        l3 = e3;
    }
    if (differed) {
        constexpr uint32_t kAll = ~uint32_t{0} >> (32 - kBlock);
        span.last = last_block + static_cast<std::size_t>(std::bit_width(~block_bits(l0, l1, l2, l3) & kAll));
    }
    for (; i + kLanes <= n; i += kLanes) {
        const Lanes a = from.lanes(i);
        const uint32_t same = lane_bits(equal(a, load(dst + i)));
        if (same == (uint32_t{1} << kLanes) - 1) continue;
        store(dst + i, a);
        span.block(i, ~same & ((uint32_t{1} << kLanes) - 1));
    }
    for (; i < n; ++i) {
        if (dst[i] == from.pixel(i)) continue;
        dst[i] = from.pixel(i);
        span.pixel(i);
    }
    return span.result();
}

ChangedSpan copy_row(uint32_t* __restrict dst, const uint32_t* __restrict src, std::size_t n) {
    return write_changed(dst, FromRow{src}, n);
}

ChangedSpan fill_row(uint32_t* dst, uint32_t colour, std::size_t n) {
    return write_changed(dst, FromColour{colour, splat(colour)}, n);
}
