// wsprintfW with formats and arguments taken from the input: literal text, every
// documented conversion with flags, width, precision and size prefix, and int,
// 64-bit, wide-string and narrow-string arguments whose types always match their
// conversions. The output buffer is exactly the documented 1024 bytes on the heap,
// so a write past the bound shows under ASan; the result must be its length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

namespace {

constexpr std::size_t kOutputUnits = 1024 / sizeof(WCHAR);
constexpr int kMaxArguments = 5;

enum class Kind : uint8_t { Int, Int64, Wide, Narrow };

struct Argument {
    Kind kind = Kind::Int;
    int32_t i32 = 0;
    int64_t i64 = 0;
    const char16_t* wide = nullptr;
    const char* narrow = nullptr;
};

class Input {
public:
    Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return v;
    }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Calls wsprintfW with the collected arguments, each passed with its own type.
template <typename... Passed>
int call(LPWSTR out, LPCWSTR format, const Argument* args, int count, Passed... passed) {
    if constexpr (sizeof...(Passed) == kMaxArguments) {
        return wsprintfW(out, format, passed...);
    } else {
        if (count == 0) {
            return wsprintfW(out, format, passed...);
        }
        switch (args->kind) {
            case Kind::Int: return call(out, format, args + 1, count - 1, passed..., args->i32);
            case Kind::Int64: return call(out, format, args + 1, count - 1, passed..., args->i64);
            case Kind::Wide: return call(out, format, args + 1, count - 1, passed..., args->wide);
            default: return call(out, format, args + 1, count - 1, passed..., args->narrow);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    std::u16string format;
    std::vector<Argument> args;
    // Strings live on the heap at their exact length plus terminator, so a read
    // past the terminator shows.
    std::vector<std::unique_ptr<char16_t[]>> wides;
    std::vector<std::unique_ptr<char[]>> narrows;
    while (!in.empty()) {
        const uint8_t op = in.byte();
        if (op < 96) {
            // A literal unit, never a '%' (a stray one would take an argument of
            // an unknown type), never the terminator.
            char16_t c = static_cast<char16_t>(op < 64 ? 0x20 + op : in.byte() | in.byte() << 8);
            if (c == u'%' || c == 0) c = u'.';
            format.push_back(c);
            continue;
        }
        if (op == 255) {
            format += u"%%";
            continue;
        }
        if (args.size() == kMaxArguments) {
            break;
        }
        format.push_back(u'%');
        const uint8_t flags = in.byte();
        if (flags & 1) format.push_back(u'-');
        if (flags & 2) format.push_back(u'#');
        if (flags & 4) format.push_back(u'0');
        if (flags & 8) format += std::u16string(1, static_cast<char16_t>(u'0' + in.byte() % 10));
        if (flags & 16) {
            const unsigned width = in.u32() % 2000;
            for (char c : std::to_string(width)) format.push_back(static_cast<char16_t>(c));
        }
        if (flags & 32) {
            format.push_back(u'.');
            const unsigned precision = in.byte() % 64;
            for (char c : std::to_string(precision)) format.push_back(static_cast<char16_t>(c));
        }
        static constexpr const char16_t* kSizes[] = {u"", u"h", u"l", u"w", u"I", u"I64"};
        const std::u16string prefix = kSizes[in.byte() % 6];
        const bool wide64 = prefix == u"I" || prefix == u"I64";
        static constexpr char16_t kTypes[] = u"cCdiuxXpsS";
        const char16_t type = kTypes[in.byte() % 10];
        format += prefix;
        format.push_back(type);
        Argument a;
        switch (type) {
            case u'c': case u'C':
                // Odd, so the unit is never the terminator and the length check holds.
                a.kind = Kind::Int;
                a.i32 = static_cast<int32_t>(in.u32() | 1);
                break;
            case u'd': case u'i': case u'u': case u'x': case u'X':
                a.kind = wide64 ? Kind::Int64 : Kind::Int;
                a.i32 = static_cast<int32_t>(in.u32());
                a.i64 = static_cast<int64_t>(static_cast<uint64_t>(in.u32()) << 32 | in.u32());
                break;
            case u'p':
                // A pointer's value is only printed; any valid one will do.
                a.kind = Kind::Narrow;
                a.narrow = reinterpret_cast<const char*>(data);
                break;
            default: {
                const bool narrow = prefix == u"h" || (prefix.empty() && type == u'S');
                const std::size_t length = in.byte() % 4 == 0 ? in.u32() % 1500 : in.byte() % 24;
                if (narrow) {
                    auto s = std::make_unique<char[]>(length + 1);
                    for (std::size_t i = 0; i < length; ++i) s[i] = static_cast<char>(in.byte() | 1);
                    a.kind = Kind::Narrow;
                    a.narrow = in.byte() == 0 ? nullptr : s.get();
                    narrows.push_back(std::move(s));
                } else {
                    auto s = std::make_unique<char16_t[]>(length + 1);
                    for (std::size_t i = 0; i < length; ++i) s[i] = static_cast<char16_t>(in.byte() << 8 | in.byte() | 1);
                    a.kind = Kind::Wide;
                    a.wide = in.byte() == 0 ? nullptr : s.get();
                    wides.push_back(std::move(s));
                }
            }
        }
        args.push_back(a);
    }
    if (in.byte() & 1) {
        format.push_back(u'%');  // a lone % at the very end
    }
    auto out = std::make_unique<WCHAR[]>(kOutputUnits);
    std::memset(out.get(), 0xA5, kOutputUnits * sizeof(WCHAR));
    const int n = call(out.get(), reinterpret_cast<LPCWSTR>(format.c_str()), args.data(), static_cast<int>(args.size()));
    if (n < 0 || static_cast<std::size_t>(n) >= kOutputUnits || out[n] != 0) {
        std::abort();
    }
    for (int i = 0; i < n; ++i) {
        if (out[i] == 0) std::abort();  // the result is the length up to the first terminator
    }
    return 0;
}
