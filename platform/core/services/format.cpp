// wsprintfW: the device's own small formatter. It knows the documented conversions
// (%c %C %d %i %u %x %X %p %s %S with the h, l and I size prefixes, the flags -, #
// and 0, a width and a precision), takes no floating point, and like the documented
// function never writes more than 1024 bytes, the terminator included.
#include <cstdarg>
#include <cstdint>
#include <type_traits>

#include <windows.h>

namespace {

// 1024 bytes of UTF-16: 511 characters and the terminator.
constexpr int kMaxUnits = 1024 / sizeof(WCHAR);

// Sink for all converters. No buffer size is passed in, so the buffer must have room for the
// longest result, 511 characters and the terminator. Text past that is dropped silently, and
// converters need no bounds checks of their own.
class Output {
public:
    explicit Output(LPWSTR out) : out_(out) {}
    void put(char16_t c) {
        if (length_ < kMaxUnits - 1) {
            out_[length_++] = c;
        }
    }
    void pad(char16_t c, int count) {
        for (int i = 0; i < count; ++i) put(c);
    }
    // Terminates the text and returns its length without the terminator. The write stays in range
    // because put() stops length_ at 511.
    int finish() {
        out_[length_] = 0;
        return length_;
    }

private:
    LPWSTR out_;
    int length_ = 0;
};

// One conversion's flags and sizes. A precision of -1 means none was given, which differs from 0:
// %.0s prints nothing, while %s prints the whole string.
struct Field {
    bool left = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
};

// Leaves p on the first character that is not a digit and gives 0 when there are no digits, so
// "%.d" has precision 0.
int read_number(LPCWSTR& p) {
    int value = 0;
    while (*p >= u'0' && *p <= u'9') {
        // Digits past this limit are skipped but still consumed, so int cannot overflow: 1234567
        // reads as 123456, and the largest result is 999999.
        if (value < 100000) {
            value = value * 10 + (*p - u'0');
        }
        ++p;
    }
    return value;
}

// Collects the digits backwards, works out the full length, then writes sign, prefix, zeros and
// digits around the fill. With %#06x and 0x1f, two digits and the prefix make 4, the fill is 2,
// and the result is 0x001f.
void put_number(Output& out, const Field& field, uint64_t magnitude, bool negative, unsigned base, bool upper,
                bool prefix) {
    // The longest case, a 64-bit value in decimal, needs 20 digits.
    char16_t digits[24];
    int n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Runs at least once, so zero still yields one digit.
    do {
        digits[n++] = static_cast<char16_t>(set[magnitude % base]);
        magnitude /= base;
    } while (magnitude != 0);
    const int precision = field.precision <= 0 ? 1 : field.precision;
    const int zeros = precision > n ? precision - n : 0;
    const int sign = negative ? 1 : 0;
    const int prefix_length = prefix ? 2 : 0;
    const int length = sign + prefix_length + zeros + n;
    const int fill = field.width > length ? field.width - length : 0;
    // Space fill goes before the sign and zero fill after the sign and prefix, so -42 in width 5
    // is "  -42" or "-0042". Left alignment overrides the zero flag.
    if (!field.left && !field.zero) out.pad(u' ', fill);
    if (negative) out.put(u'-');
    if (prefix) {
        out.put(u'0');
        out.put(upper ? u'X' : u'x');
    }
    if (!field.left && field.zero) out.pad(u'0', fill);
    out.pad(u'0', zeros);
    while (n > 0) out.put(digits[--n]);
    if (field.left) out.pad(u' ', fill);
}

// A string argument is read only up to its terminator, or up to the precision.
template <typename Char>
void put_string(Output& out, const Field& field, const Char* s) {
    static constexpr char16_t kNull[] = u"(null)";
    if (s == nullptr) {
        for (int i = 0; kNull[i] != 0 && (field.precision < 0 || i < field.precision); ++i) out.put(kNull[i]);
        return;
    }
    // The count also stops at kMaxUnits, since the output cannot hold more, so a very long string
    // is not scanned to its end.
    int length = 0;
    while (s[length] != 0 && (field.precision < 0 || length < field.precision) && length < kMaxUnits) ++length;
    const int fill = field.width > length ? field.width - length : 0;
    if (!field.left) out.pad(field.zero ? u'0' : u' ', fill);
    for (int i = 0; i < length; ++i) {
        // Going through the unsigned type keeps a byte such as 0xE9 at 0x00E9; a signed char would
        // be sign-extended to 0xFFE9.
        out.put(static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(s[i])));
    }
    if (field.left) out.pad(u' ', fill);
}

// With skip_zero a zero character produces nothing, not even its padding. Without it the zero is
// stored and counted, so the returned length can run past the first terminator in the buffer.
void put_char(Output& out, const Field& field, char16_t c, bool skip_zero) {
    if (skip_zero && c == 0) {
        return;
    }
    const int fill = field.width > 1 ? field.width - 1 : 0;
    if (!field.left) out.pad(field.zero ? u'0' : u' ', fill);
    out.put(c);
    if (field.left) out.pad(u' ', fill);
}

}  // namespace

// Walks the format once, taking an argument only when a conversion needs it. Argument types must
// match the format, because a wrong size would misread the arguments after it. A null format gives
// an empty string.
int wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...) {
    if (lpOut == nullptr) {
        return 0;
    }
    Output out(lpOut);
    if (lpFmt == nullptr) {
        return out.finish();
    }
    va_list args;
    va_start(args, lpFmt);
    for (LPCWSTR p = lpFmt; *p != 0;) {
        if (*p != u'%') {
            out.put(*p++);
            continue;
        }
        // Kept so that a conversion cut off by the end of the format can be copied out as written,
        // as with "%5".
        LPCWSTR start = p++;
        Field field;
        // Flags may come in any order and repeat. A 0 counts as a flag only here, before the
        // width: %010d is the zero flag and width 10.
        for (;; ++p) {
            if (*p == u'-') {
                field.left = true;
            } else if (*p == u'#') {
                field.alternate = true;
            } else if (*p == u'0') {
                field.zero = true;
            } else {
                break;
            }
        }
        field.width = read_number(p);
        if (*p == u'.') {
            ++p;
            field.precision = read_number(p);
        }
        enum class Size { Normal, Short, Long, Wide64 } size = Size::Normal;
        if (*p == u'h') {
            size = Size::Short;
            ++p;
        } else if (*p == u'l' || *p == u'w') {
            size = Size::Long;
            ++p;
        } else if (*p == u'I' && p[1] == u'6' && p[2] == u'4') {
            size = Size::Wide64;
            p += 3;
        } else if (*p == u'I') {
            size = sizeof(void*) == 8 ? Size::Wide64 : Size::Long;
            ++p;
        }
        const char16_t type = *p;
        if (type == 0) {
            // A lone % at the end: nothing to convert; copy what was written.
            for (LPCWSTR q = start; q < p; ++q) out.put(*q);
            break;
        }
        // Stepped over only after the check for the end, so the loop never moves past the format's
        // terminator.
        ++p;
        switch (type) {
            case u'c':
            case u'C': {
                const int value = va_arg(args, int);
                // An explicit prefix wins over the letter's case: %hc and %C are narrow, %c and
                // %lC wide. %s and %S below follow the same rule.
                const bool narrow = size == Size::Short || (size == Size::Normal && type == u'C');
                const char16_t c = narrow ? static_cast<char16_t>(static_cast<unsigned char>(value))
                                          : static_cast<char16_t>(value);
                put_char(out, field, c, size != Size::Normal);
                break;
            }
            case u'd':
            case u'i': {
                int64_t value = size == Size::Wide64 ? va_arg(args, int64_t) : va_arg(args, int);
                // A short arrives promoted to int, so it is cut back to 16 bits here: 0xFFFF
                // prints as -1 with %hd.
                if (size == Size::Short) value = static_cast<int16_t>(value);
                const bool negative = value < 0;
                // Negating as unsigned also works for the most negative 64-bit value, whose
                // magnitude does not fit in int64_t.
                const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
                put_number(out, field, magnitude, negative, 10, false, false);
                break;
            }
            case u'u':
            case u'x':
            case u'X': {
                uint64_t value = size == Size::Wide64 ? va_arg(args, uint64_t) : va_arg(args, unsigned int);
                if (size == Size::Short) value = static_cast<uint16_t>(value);
                const unsigned base = type == u'u' ? 10 : 16;
                // The 0x prefix is for nonzero hexadecimal only, so %#x of 0 prints plain 0.
                put_number(out, field, value, false, base, type == u'X', field.alternate && base == 16 && value != 0);
                break;
            }
            case u'p': {
                const auto value = reinterpret_cast<uintptr_t>(va_arg(args, void*));
                Field p_field = field;
                // Replaces any precision in the format, so a pointer always shows every digit:
                // 0x1F becomes 000000000000001F with 8-byte pointers.
                p_field.precision = static_cast<int>(2 * sizeof(void*));
                put_number(out, p_field, value, false, 16, true, false);
                break;
            }
            case u's':
            case u'S': {
                const bool narrow = size == Size::Short || (size == Size::Normal && type == u'S');
                if (narrow) {
                    put_string(out, field, va_arg(args, const char*));
                } else {
                    put_string(out, field, va_arg(args, const char16_t*));
                }
                break;
            }
            // Takes no argument, and any flags or width already read are dropped.
            default:
                // No conversion: the character stands for itself (so %% is %).
                out.put(type);
                break;
        }
    }
    va_end(args);
    return out.finish();
}
