// The script runner: starts the program on a headless host and, each time the
// program waits for input, reads the script's next step and carries it out. What the
// program does (boxes, dialogs, sounds, sleeps, its exit) is logged through the
// platform's observer as it happens. A step that cannot be carried out ends the
// run from inside the program's wait, by an exception caught around WinMain.
#include "platform/host/headless/script_runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "platform/core/platform.h"
#include "platform/host/common/options.h"
#include "platform/host/headless/headless_host.h"
#include "platform/host/headless/png_writer.h"

namespace tanrok::host::headless {

// ---- The log ------------------------------------------------------------------------

void ScriptLog::put(char c) {
    // A full buffer is written out before the next character is stored, so a line of any length
    // passes through the fixed 1024 bytes without allocating.
    if (length_ == sizeof(buffer_)) {
        std::fwrite(buffer_, 1, length_, out_);
        length_ = 0;
    }
    buffer_[length_++] = c;
}

void ScriptLog::put(std::string_view text) {
    for (char c : text) put(c);
}

// 24 characters hold any 64-bit value with its sign (20 at the longest), so to_chars cannot run
// out of room and its error code is not looked at.
void ScriptLog::put_number(long long value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    put(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

// Escaping keeps a text with line breaks on one log line. The backslash is doubled so that a typed
// backslash followed by n reads differently from a real line break.
void ScriptLog::put_escaped(std::u16string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    platform::for_each_code_point(text, [this](char32_t cp) {
        if (cp == u'\n') {
            put("\\n");
        } else if (cp == u'\\') {
            put("\\\\");
        } else if (cp < 0x20 || cp == 0x7F) {
            // Two hex digits are enough because just 0x00 to 0x1F and 0x7F come here: a tab gives
            // \x09, DEL gives \x7f.
            put("\\x");
            put(kHex[cp >> 4]);
            put(kHex[cp & 0xF]);
        } else {
            char bytes[4];
            const std::size_t n = platform::put_utf8(cp, bytes, 0, sizeof(bytes));
            put(std::string_view(bytes, n));
        }
    });
}

// The flush hands each finished line to the system at once, so the log is complete up to the last
// event even if the run stops right after it.
void ScriptLog::end_line() {
    put('\n');
    std::fwrite(buffer_, 1, length_, out_);
    length_ = 0;
    std::fflush(out_);
}

// The text goes out as it is, without escapes: a line break inside it would split the entry in
// two.
void ScriptLog::line(std::string_view utf8) {
    put(utf8);
    end_line();
}

void ScriptLog::box(std::u16string_view caption, std::u16string_view text) {
    put("box ");
    put_escaped(caption);
    put(" | ");
    put_escaped(text);
    end_line();
}

void ScriptLog::dialog(std::u16string_view caption) {
    put("dialog ");
    put_escaped(caption);
    end_line();
}

void ScriptLog::sound(int resource_id, unsigned flags) {
    put("sound ");
    put_number(resource_id);
    put(' ');
    put_number(flags);
    end_line();
}

void ScriptLog::sound_stop() {
    put("sound stop");
    end_line();
}

void ScriptLog::sleep(unsigned ms) {
    put("sleep ");
    put_number(ms);
    end_line();
}

void ScriptLog::exit(int code) {
    put("exit ");
    put_number(code);
    end_line();
}

// ---- The runner -----------------------------------------------------------------------

namespace {

// Thrown from inside the program's wait and caught by type in run_script, which turns status into
// the run's result. It does not derive from std::exception, so a handler for that type lets it
// pass.
struct ScriptAbort {
    int line;
    std::string what;
    int status = 3;  // 2: the script itself could not be read
};

// The script, read one line at a time as the steps are taken, so that no more
// than one line of it is held however long it is (a pipe that never ends
// included). The line's buffer is reserved once.
class ScriptReader {
public:
    // False, with the reason, for a folder or a file that cannot be opened.
    bool open(const ScriptOptions& options, std::string& error) {
        // Set before anything can fail, because the messages here and in next() quote it.
        name_ = options.script;
        // next() stops a line at kMaxScriptLine bytes, so line_ does not grow past this
        // reservation.
        line_.reserve(kMaxScriptLine + 1);
        if (options.script == "-") {
            in_ = options.in;
            return true;
        }
        const int fd = ::open(options.script.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error = "cannot read the script " + name_ + ": " + std::strerror(errno);
            return false;
        }
        struct stat st {};
        // Opening a folder for reading succeeds on POSIX systems and just the later read fails, so
        // the folder is told apart here, where a clear reason can be given. If fstat itself fails,
        // the file is tried anyway.
        if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd);
            error = "the script " + name_ + " is a folder, not a file";
            return false;
        }
        // From here the stream owns the descriptor and fclose closes both; when fdopen fails the
        // descriptor still has to be closed by hand.
        in_ = fdopen(fd, "rb");
        if (in_ == nullptr) {
            ::close(fd);
            error = "cannot read the script " + name_ + ": " + std::strerror(errno);
            return false;
        }
        // Marks the stream as this reader's to close. options.in stays the caller's and is left
        // open by the destructor.
        owned_ = true;
        return true;
    }
    ~ScriptReader() {
        if (owned_ && in_ != nullptr) std::fclose(in_);
    }
    ScriptReader() = default;
    // A copy would close the same stream a second time.
    ScriptReader(const ScriptReader&) = delete;
    ScriptReader& operator=(const ScriptReader&) = delete;

    // The next line without its end (a CR before the LF goes too, and a UTF-8
    // byte order mark before the first); false at the end of the script. A line
    // longer than kMaxScriptLine bytes, or a failed read, ends the run (status 2).
    bool next(std::string_view& line) {
        // The view handed out points into line_, so it is valid until the next call. Once the end
        // was met, the stream is not read again, which matters for a terminal or pipe that could
        // still deliver something after an end of file.
        if (in_ == nullptr || ended_) return false;
        line_.clear();
        int c;
        // Tells an empty line from no line at all: "a\n" gives "a" and then false, while "a\n\n"
        // gives "a", an empty line and then false.
        bool any = false;
        while ((c = getc_unlocked(in_)) != EOF) {
            any = true;
            if (c == '\n') break;
            if (c == '\r') {
                // CR LF, or a CR at the very end, ends the line; any other CR is text.
                const int after = getc_unlocked(in_);
                // c still holds the CR here, not EOF, so the checks after the loop treat this as
                // an ordinary line end.
                if (after == '\n') break;
                if (after == EOF) {
                    // Passing the EOF on lets the code after the loop check for a read error and
                    // mark the end, just as if the loop had met it itself.
                    c = EOF;
                    break;
                }
                // One character of push-back is what the C library guarantees, and one is all this
                // needs. In "a\r\r\n" the second CR is put back, the first is stored as text, and
                // the second then ends the line with its LF.
                ungetc(after, in_);
            }
            // Tested before storing, so a line of exactly 65536 bytes passes and the next byte
            // ends the run. The line is not counted in number_ yet, hence the + 1.
            if (line_.size() == kMaxScriptLine)
                throw ScriptAbort{number_ + 1, "the line is longer than " + std::to_string(kMaxScriptLine) + " bytes", 2};
            line_.push_back(static_cast<char>(c));
        }
        // getc reports a failed read and the end of the file alike. Throwing here also keeps a
        // half-read line from being carried out as a step.
        if (c == EOF && std::ferror(in_)) {
            const std::string reason = std::strerror(errno);
            throw ScriptAbort{number_ + 1, "cannot read the script " + name_ + ": " + reason, 2};
        }
        if (c == EOF) ended_ = true;
        // Returning before the count keeps last_line() on the last real line, which the messages
        // about the script's end name.
        if (!any) return false;
        ++number_;
        std::string_view view = line_;
        // The mark is cut from the view after the length check, so its three bytes count towards
        // the first line's limit.
        if (number_ == 1 && view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
        line = view;
        return true;
    }
    // The number of the last line read (1 when none was).
    int last_line() const { return number_ == 0 ? 1 : number_; }

private:
    std::string name_;
    std::FILE* in_ = nullptr;
    bool owned_ = false;
    bool ended_ = false;
    int number_ = 0;
    std::string line_;
};

class LogObserver : public platform::Observer {
public:
    explicit LogObserver(ScriptLog& log) : log_(log) {}
    void on_sound(int resource_id, UINT flags) override { log_.sound(resource_id, flags); }
    void on_sound_stop() override { log_.sound_stop(); }
    void on_sleep(DWORD ms) override { log_.sleep(ms); }
    void on_box(std::u16string_view caption, std::u16string_view text) override { log_.box(caption, text); }
    void on_dialog(std::u16string_view caption) override { log_.dialog(caption); }

private:
    ScriptLog& log_;
};

// The whole text must be the number: "12x", "+5" and " 5" are refused, and so is a value too large
// for long long. value may have been overwritten even when the result is false, as with 70000
// against a high of 32767.
bool parse_int(std::string_view text, long long low, long long high, long long& value) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The casts are needed because tolower is undefined for negative char values, which UTF-8 bytes
// can be.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

struct NamedKey {
    const char* name;
    int key;
    char16_t text;  // what the key types, 0 for none
};

// Space is the one entry that also types a character; Enter, Tab and Backspace reach the program
// as key events without a Text event.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", VK_RETURN, 0}, {"Escape", VK_ESCAPE, 0}, {"Tab", VK_TAB, 0},       {"Space", VK_SPACE, u' '},
    {"Left", VK_LEFT, 0},    {"Right", VK_RIGHT, 0},   {"Up", VK_UP, 0},         {"Down", VK_DOWN, 0},
    {"Home", VK_HOME, 0},    {"End", VK_END, 0},       {"Backspace", VK_BACK, 0}, {"Delete", VK_DELETE, 0},
    {"F1", VK_F1, 0},        {"F10", VK_F10, 0},       {"Alt", VK_MENU, 0},
};

// The keys a chord holds down around its last key (`key Ctrl+Shift+N`).
struct ChordModifier {
    const char* name;
    int key;
    uint32_t flag;
};

constexpr ChordModifier kChordModifiers[] = {
    {"Ctrl", VK_CONTROL, kModControl}, {"Shift", VK_SHIFT, kModShift}, {"Alt", VK_MENU, kModAlt}};

// Works entirely from the host's idle calls: each one either moves a pending wait along, carries
// out one step, or, when the script has run out, asks the program to close. It owns none of the
// objects it refers to, so they must outlive it.
class Runner {
public:
    Runner(ScriptReader& script, HeadlessHost& host, ScriptLog& log, const ExtraStepHandler& extra)
        : script_(script), host_(host), log_(log), extra_(extra) {}

    // The host's idle handler: the program waits for input.
    void on_idle(HeadlessHost& host, uint64_t deadline) {
        // The clock stops at each deadline on the way so that the program can act on it. With
        // `wait 500` taken at 1000 and a deadline of 1200, this call advances to 1200 and returns;
        // a later call whose deadline is 1500 or more advances to 1500 and ends the wait.
        if (waiting_) {
            if (deadline < wait_until_) {
                host.advance_to(deadline);
                return;
            }
            host.advance_to(wait_until_);
            waiting_ = false;
            // The next step is left for the next idle call, so the program first sees the new time
            // and handles what fell due.
            return;
        }
        std::string_view line;
        // Blank lines and # lines are passed over within the same call, since returning after one
        // would have done nothing for the waiting program.
        while (script_.next(line)) {
            const std::string_view text = trim(line);
            if (text.empty() || text.front() == '#') continue;
            // The untrimmed line is passed on because `type` keeps the blanks at its end.
            take(script_.last_line(), line);
            return;
        }
        // Checked before the close below: a Close event that merely brings up a question box leads
        // to this message at the next idle call, not to the one about a program that did not
        // close.
        if (platform::open_boxes() > 0)
            throw ScriptAbort{last_line(), "the script ended while a box or dialog is open"};
        if (close_sent_) throw ScriptAbort{last_line(), "the script ended and the program did not close"};
        // Remembers the runner's own Close. A `close` step in the script does not set it, so a
        // program still waiting after such a step gets one more Close at the script's end.
        close_sent_ = true;
        push(EventType::Close);
    }

private:
    int last_line() const { return script_.last_line(); }

    void push(EventType type, int x = 0, int y = 0, int key = 0, uint32_t modifiers = 0) {
        Event e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.key = key;
        e.modifiers = modifiers;
        // The result can be ignored: the idle call comes with no event queued, and a step sends at
        // most eight events through here (three modifiers and a key, down and up), far below the
        // queue's capacity. Text, which can be long, is checked in push_text.
        host_.push_event(e);
    }

    void push_text(int line, std::u16string_view text) {
        while (!text.empty()) {
            Event e;
            e.type = EventType::Text;
            // Long text is cut into events of at most this many units. When the last unit of a
            // full piece is the first half of a surrogate pair, the piece is made one shorter and
            // the pair opens the next event; the n > 1 test keeps the loop moving forward.
            std::size_t n = std::min<std::size_t>(text.size(), std::size(e.text));
            // Keep a surrogate pair in one event.
            if (n < text.size() && n > 1 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
            std::copy_n(text.data(), n, e.text);
            e.text_length = static_cast<int>(n);
            if (!host_.push_event(e)) throw ScriptAbort{line, "too much text in one step"};
            text.remove_prefix(n);
        }
    }

    // Splits the line at the first blank after the verb. "type  hi " gives the verb "type", rest "
    // hi " and args "hi"; `type` uses rest, the other steps use args.
    void take(int line, std::string_view raw) {
        std::string_view text = raw;
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
        const std::size_t blank = text.find_first_of(" \t");
        const std::string_view verb = text.substr(0, blank);
        // The rest after the one blank that ends the verb: `type` keeps every other blank.
        std::string_view rest = blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
        const std::string_view args = trim(rest);

        if (verb == "click") {
            const std::size_t space = args.find_first_of(" \t");
            long long x = 0;
            long long y = 0;
            // The second number is all that follows the first blank, so "10 20 30" fails at "20
            // 30" instead of losing the 30.
            if (space == std::string_view::npos || !parse_int(args.substr(0, space), -32768, 32767, x) ||
                !parse_int(trim(args.substr(space)), -32768, 32767, y))
                throw ScriptAbort{line, "click needs two whole numbers X Y"};
            push(EventType::MouseDown, static_cast<int>(x), static_cast<int>(y));
            push(EventType::MouseUp, static_cast<int>(x), static_cast<int>(y));
        } else if (verb == "key") {
            key(line, args);
        } else if (verb == "type") {
            std::u16string units;
            if (rest.empty()) throw ScriptAbort{line, "type needs text"};
            if (!platform::utf8_to_utf16(rest, units)) throw ScriptAbort{line, "type: the text is not UTF-8"};
            push_text(line, units);
        } else if (verb == "wait") {
            long long ms = 0;
            if (!parse_int(args, 0, kMaxWait, ms))
                throw ScriptAbort{line, "wait needs a whole number of milliseconds from 0 to " +
                                            std::to_string(kMaxWait)};
            // Just notes the target; on_idle moves the clock. `wait 0` ends at the next idle call
            // without any time passing.
            wait_until_ = host_.now_ms() + static_cast<uint64_t>(ms);
            waiting_ = true;
        } else if (verb == "command") {
            long long id = 0;
            // The identifier travels in the low 16 bits of WM_COMMAND's wParam, which sets the
            // upper limit.
            if (!parse_int(args, 0, 65535, id)) throw ScriptAbort{line, "command needs an identifier 0..65535"};
            HWND main = platform::main_window();
            if (main == nullptr) throw ScriptAbort{line, "command: there is no main window"};
            // Posted, not sent, so the command runs from the program's own message loop after this
            // idle call has returned, not inside it.
            PostMessageW(main, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        } else if (verb == "answer") {
            if (args != "ok" && args != "yes" && args != "no" && args != "cancel")
                throw ScriptAbort{line, "answer needs ok, yes, no or cancel"};
            if (!platform::answer_box(args))
                throw ScriptAbort{line, "answer: no open box or dialog has a button '" + std::string(args) + "'"};
        } else if (verb == "shot") {
            if (args.empty()) throw ScriptAbort{line, "shot needs a file name"};
            // Comes before the image is read, so that the shot is taken after any outstanding
            // change has been presented.
            platform::present_if_changed();
            const platform::Surface& screen = platform::screen_image();
            if (screen.pixels.empty() || !write_png(std::filesystem::path(std::string(args)), screen.pixels.data(),
                                                    screen.width, screen.height))
                throw ScriptAbort{line, "shot: cannot write " + std::string(args)};
        } else if (verb == "close") {
            if (!args.empty()) throw ScriptAbort{line, "close takes nothing"};
            push(EventType::Close);
        } else if (verb == "end") {
            if (!args.empty()) throw ScriptAbort{line, "end takes nothing"};
            push(EventType::End);
        } else {
            // The built-in verbs were tried first, so a handler cannot replace them. The step's
            // views point into the reader's line buffer and must not be kept after the call.
            std::string error;
            const ScriptStep step{line, verb, args};
            const StepOutcome outcome = extra_ ? extra_(step, log_, error) : StepOutcome::Unknown;
            if (outcome == StepOutcome::Unknown) throw ScriptAbort{line, "unknown step '" + std::string(verb) + "'"};
            if (outcome == StepOutcome::Failed) throw ScriptAbort{line, error.empty() ? std::string(verb) + " failed" : error};
        }
    }

    // A key, or a chord: modifiers joined to the key by '+', pressed in order
    // before it and released after it in reverse order. A chord with Ctrl or
    // Alt types no character.
    void key(int line, std::string_view name) {
        // One slot per known modifier is enough because a repeated one is refused below.
        const ChordModifier* held[std::size(kChordModifiers)];
        std::size_t count = 0;
        uint32_t mods = 0;
        // The bounds on plus let '+' itself be a key: "Ctrl++" splits into Ctrl and "+", and a
        // lone "+" is not split at all. "Ctrl+" stays whole and is then refused as an unknown key.
        for (std::size_t plus; (plus = name.find('+')) != std::string_view::npos && plus > 0 && plus + 1 < name.size();) {
            const std::string_view part = name.substr(0, plus);
            const ChordModifier* m = nullptr;
            for (const ChordModifier& c : kChordModifiers)
                if (same_name(part, c.name)) m = &c;
            if (m == nullptr) throw ScriptAbort{line, "key: unknown modifier '" + std::string(part) + "'"};
            if (mods & m->flag) throw ScriptAbort{line, "key: the modifier '" + std::string(part) + "' twice"};
            held[count++] = m;
            mods |= m->flag;
            name.remove_prefix(plus + 1);
        }
        // Stays 0 for a character without a key of its own, such as '!', which then sends just its
        // Text event.
        int vk = 0;
        uint32_t own = 0;  // a modifier of the key's own (Alt itself, Shift for a capital)
        std::u16string units;
        bool named = false;
        for (const NamedKey& k : kNamedKeys) {
            if (!same_name(name, k.name)) continue;
            vk = k.key;
            // Alt pressed as the key itself carries its own flag on the way down and not on the
            // way up, as the held modifiers do.
            own = k.key == VK_MENU ? kModAlt : 0;
            if (k.text != 0) units.assign(1, k.text);
            named = true;
            break;
        }
        if (!named) {
            // Accepts exactly one character that is not a control code: one unit, or two when the
            // first is the first half of a surrogate pair. "ab" has two units but fails that test.
            if (!platform::utf8_to_utf16(name, units) || units.empty() || units.size() > 2 ||
                (units.size() == 2 && !(units[0] >= 0xD800 && units[0] <= 0xDBFF)) || units[0] < 0x20 ||
                units[0] == 0x7F)
                throw ScriptAbort{line, "key: unknown key '" + std::string(name) + "'"};
            // A letter or digit is also a key of its own; other characters only type.
            // A capital alone is typed with Shift; in a chord a letter names its
            // key in either case, and Shift is one of the chord's modifiers.
            const char16_t c = units[0];
            // The virtual key codes of letters are their capital ASCII codes, so 'n' becomes 'N';
            // digits are their own codes.
            if (c >= u'a' && c <= u'z') vk = c - u'a' + 'A';
            if (c >= u'A' && c <= u'Z') {
                vk = c;
                // `key N` sends the key down with the Shift flag, the text "N" and the key up
                // without it; no event for the Shift key itself is queued.
                own = count == 0 ? kModShift : 0;
            }
            if (c >= u'0' && c <= u'9') vk = c;
            // Makes the text follow the chord, not the spelling in the script: Shift+n and Shift+N
            // both type "N".
            if (vk >= 'A' && vk <= 'Z' && count > 0)
                units[0] = static_cast<char16_t>((mods & kModShift) ? vk : vk - 'A' + 'a');
        }
        // down holds the flags of the modifiers pressed so far. Ctrl+Shift+N sends Ctrl down
        // (Ctrl), Shift down (Ctrl and Shift), N down and N up (both flags), Shift up (Ctrl) and
        // Ctrl up (none).
        uint32_t down = 0;
        for (std::size_t i = 0; i < count; ++i) {
            down |= held[i]->flag;
            push(EventType::KeyDown, 0, 0, held[i]->key, down);
        }
        if (vk != 0) push(EventType::KeyDown, 0, 0, vk, down | own);
        // Shift does not hold the text back, so Shift+Space still types a blank.
        if (!units.empty() && !(down & (kModControl | kModAlt))) push_text(line, units);
        if (vk != 0) push(EventType::KeyUp, 0, 0, vk, down);
        // The test happens before the decrement, so the unsigned index stops after 0 without going
        // below it.
        for (std::size_t i = count; i-- > 0;) {
            down &= ~held[i]->flag;
            push(EventType::KeyUp, 0, 0, held[i]->key, down);
        }
    }

    ScriptReader& script_;
    HeadlessHost& host_;
    ScriptLog& log_;
    const ExtraStepHandler& extra_;
    bool waiting_ = false;
    uint64_t wait_until_ = 0;
    bool close_sent_ = false;
};

}  // namespace

int run_script(const ScriptOptions& options, platform::WinMainFn win_main, const ExtraStepHandler& extra) {
    ScriptReader script;
    // Opened before the platform is touched, so an unreadable script returns 2 without starting
    // the program.
    if (std::string error; !script.open(options, error)) {
        std::fprintf(options.err, "tanrok-script: %s\n", error.c_str());
        return 2;
    }

    platform::reset_platform();
    HeadlessHost host(options.screen);
    ScriptLog log(options.out);
    LogObserver observer(log);
    Runner runner(script, host, log, extra);
    // The handler refers to runner, a local of this function, and is replaced before the platform
    // is torn down below.
    host.set_idle_handler([&runner](HeadlessHost& h, uint64_t deadline) { runner.on_idle(h, deadline); });
    platform::attach_host(&host);
    platform::set_observer(&observer);

    platform::StartOptions start;
    start.resources = options.resources;
    start.shortcuts = options.shortcuts;
    start.data_dir = options.data_dir;
    start.random = options.random;
    if (options.running_host != nullptr) *options.running_host = &host;
    int status;
    try {
        status = platform::start_program(start, win_main);
        // Reached when WinMain returned; a run ended by ScriptAbort has no exit line in its log.
        log.exit(status);
    } catch (const ScriptAbort& abort) {
        // The log is flushed before the message is written, so the two keep their order when both
        // go to the same place.
        std::fflush(options.out);
        if (abort.status == 2)
            std::fprintf(options.err, "tanrok-script: script line %d: %s\n", abort.line, abort.what.c_str());
        else
            std::fprintf(options.err, "script line %d: %s\n", abort.line, abort.what.c_str());
        std::fflush(options.err);
        status = abort.status;
    }
    // The program's windows are destroyed now; should a procedure wait for input
    // on the way, the loop is told to quit.
    platform::set_observer(nullptr);
    if (options.running_host != nullptr) *options.running_host = nullptr;
    // Has to come before the reset: the runner's handler could take further steps or throw
    // ScriptAbort again, now outside the try block.
    host.set_idle_handler([](HeadlessHost&, uint64_t) { PostQuitMessage(0); });
    // Done while host is still alive, because the platform was attached to it.
    platform::reset_platform();
    return status;
}

namespace {

constexpr std::string_view kUsage =
    "usage: tanrok-script [--data-dir DIR] [--random zero|count|list:V,V,...] [--screen WxH] SCRIPT\n"
    "  SCRIPT is a file of steps, or - for standard input.\n";

constexpr OptionName kOptions[] = {
    {"--help", OptionKind::Help},
    {"--data-dir", OptionKind::Folder},
    {"--random", OptionKind::Random},
    {"--screen", OptionKind::Screen},
};

constexpr CommandLineRules kRules{
    .program = "tanrok-script",
    .usage = kUsage,
    .options = kOptions,
    .most_arguments = 1,
    .extra_argument = "only one script, not also ",
};

}  // namespace

int script_main(int argc, char** argv, platform::WinMainFn win_main, std::span<const unsigned char> resources,
                std::span<const platform::Shortcut> shortcuts, const ExtraStepHandler& extra) {
    CommandLine line;
    // A returned status means the command line has already decided the result, and no script is
    // run.
    if (const std::optional<int> status = parse_command_line(kRules, argc, argv, line)) return *status;
    if (line.arguments.empty()) return refuse(kRules, "no script given");
    ScriptOptions options;
    options.resources = resources;
    options.shortcuts = shortcuts;
    options.data_dir = line.options.data_dir;
    options.random = line.options.random;
    options.screen = line.options.screen;
    options.script = std::string(line.arguments.front());
    // The fields not set above keep their defaults: the standard streams, and no place to name the
    // running host.
    return run_script(options, win_main, extra);
}

}  // namespace tanrok::host::headless
