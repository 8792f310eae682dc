// What the end-to-end tests share: a fresh data folder per test, the score file
// built byte by byte from its layout, the high-score table text built from its
// format, scripts for tanrok-script with the presses that clear a dealt board,
// and a run of tanrok-script as a subprocess with its log split into lines.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/platform.h"
#include "tools/tanrok-solve/solver.h"

extern char** environ;

namespace tanrok::e2e {

namespace fs = std::filesystem;

// ---- The score file ---------------------------------------------------------

// The settings words: the command identifiers of the level and the music.
inline constexpr int32_t EASY = 40011;
inline constexpr int32_t NORMAL = 40012;
inline constexpr int32_t MUSIC_ON = 40013;
inline constexpr int32_t MUSIC_OFF = 40014;

inline constexpr std::size_t kScoreFileSize = 154;
inline constexpr std::size_t kNameUnits = 10;

struct Entry {
    uint32_t seconds = 9999;
    std::array<char16_t, kNameUnits> name{};  // the whole field, tail included
};

// An entry whose field holds name, its terminator and zero units behind it.
inline Entry entry(uint32_t seconds, std::u16string_view name) {
    Entry e;
    e.seconds = seconds;
    std::copy(name.begin(), name.end(), e.name.begin());
    return e;
}

// A name copied into a field up to and including its terminator: the units
// behind it keep what the field held. A field without a terminator in its 10
// units holds the name of its first 9.
inline void copy_name(Entry& to, const std::array<char16_t, kNameUnits>& from) {
    std::size_t i = 0;
    for (; i < kNameUnits - 1 && from[i] != 0; ++i) {
        to.name[i] = from[i];
    }
    to.name[i] = 0;
}
inline void copy_name(Entry& to, std::u16string_view name) {
    std::array<char16_t, kNameUnits> field{};
    std::copy(name.begin(), name.end(), field.begin());
    copy_name(to, field);
}

inline std::u16string name_of(const Entry& e) {
    std::u16string out;
    for (std::size_t i = 0; i < kNameUnits - 1 && e.name[i] != 0; ++i) {
        out += e.name[i];
    }
    return out;
}

// An entry whose 10 name units are all taken, with no terminator.
inline Entry unterminated(uint32_t seconds, std::u16string_view ten) {
    Entry e;
    e.seconds = seconds;
    std::copy(ten.begin(), ten.begin() + static_cast<long>(std::min(ten.size(), kNameUnits)), e.name.begin());
    return e;
}

struct ScoreImage {
    uint16_t header = 0xF025;
    std::array<Entry, 6> entries{entry(9999, u"nobody"), entry(9999, u"nobody"), entry(9999, u"nobody"),
                                 entry(9999, u"nobody"), entry(9999, u"nobody"), entry(9999, u"nobody")};
    int32_t level = 40012;
    int32_t music = 40013;

    // The 154 bytes: the header word, six entries of 4 + 20 bytes, the two words,
    // all little-endian, with no alignment.
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out;
        auto put = [&out](uint32_t value, int size) {
            for (int i = 0; i < size; ++i) {
                out.push_back(static_cast<uint8_t>(value >> (8 * i)));
            }
        };
        put(header, 2);
        for (const Entry& e : entries) {
            put(e.seconds, 4);
            for (char16_t unit : e.name) {
                put(unit, 2);
            }
        }
        put(static_cast<uint32_t>(level), 4);
        put(static_cast<uint32_t>(music), 4);
        return out;
    }
};

inline int group_start(int32_t level) { return level == 40011 ? 0 : 3; }

// The file after a record at position slot (0..2) of the level's group: the
// entries behind it move down one, names copied with their terminator over the
// field they land in, the last entry of the group falls out.
inline ScoreImage after_record(ScoreImage image, int32_t level, int slot, uint32_t seconds, std::u16string_view name) {
    const int first = group_start(level);
    const int s = first + slot;
    for (int j = first + 2; j > s; --j) {
        image.entries[j].seconds = image.entries[j - 1].seconds;
        copy_name(image.entries[j], image.entries[j - 1].name);
    }
    image.entries[s].seconds = seconds;
    copy_name(image.entries[s], name);
    return image;
}

// The table as the program formats it for the High Score box.
inline std::string table_text(const ScoreImage& image) {
    static const char* const kLabels[6] = {"Easy 1", "Easy 2", "Easy 3", "Normal 1", "Normal 2", "Normal 3"};
    std::string out;
    for (std::size_t i = 0; i < 6; ++i) {
        // Names in the log are UTF-8.
        const std::string name = platform::utf16_to_utf8(name_of(image.entries[i]));
        char line[96];
        std::snprintf(line, sizeof line, " %s: %4d : %s\n", kLabels[i], static_cast<int32_t>(image.entries[i].seconds),
                      name.c_str());
        out += line;
    }
    return out;
}

inline std::string hex(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// ---- The data folder --------------------------------------------------------

class DataDir {
public:
    DataDir() {
        std::string pattern = (fs::temp_directory_path() / "tanrok-e2e-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a temporary folder";
        }
        path_ = pattern;
        fs::create_directories(path_ / "Windows");
    }
    ~DataDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;

    const fs::path& path() const { return path_; }
    fs::path score_path() const { return path_ / "Windows" / "Tanrokv1.hsc"; }

    void write_score(const std::vector<uint8_t>& bytes) const {
        std::ofstream out(score_path(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void write_score(const ScoreImage& image) const { write_score(image.bytes()); }

    std::optional<std::vector<uint8_t>> read_score() const {
        std::ifstream in(score_path(), std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    fs::path path_;
};

// ---- Scripts ----------------------------------------------------------------

// One step a line, in tanrok-script's words.
class Script {
public:
    Script& step(const std::string& line) {
        text_ += line + "\n";
        return *this;
    }
    Script& click(int x, int y) { return step("click " + std::to_string(x) + " " + std::to_string(y)); }
    Script& key(const std::string& name) { return step("key " + name); }
    Script& type(const std::string& text) { return step("type " + text); }
    Script& wait(long ms) { return step("wait " + std::to_string(ms)); }
    Script& command(int id) { return step("command " + std::to_string(id)); }
    Script& answer(const std::string& button) { return step("answer " + button); }
    Script& shot(const fs::path& file) { return step("shot " + file.string()); }
    Script& board() { return step("board"); }
    Script& state() { return step("state"); }
    Script& close() { return step("close"); }
    Script& append(const std::string& steps) {
        text_ += steps;
        return *this;
    }
    // A moment at which the run keeps a copy of the score file (every exit
    // rewrites the settings words; this shows what was written before). Two shots
    // into named pipes: the first tells the test that the program got here, the
    // second holds the program, before it can write anything more, until the test
    // has copied the file.
    // While the program is held, the test may also act on its files (then).
    Script& snapshot(const fs::path& folder, std::function<void()> then = {}) {
        const std::string n = std::to_string(snapshots_.size());
        Snapshot s{folder / ("snapshot" + n + "-here.pipe"), folder / ("snapshot" + n + "-hold.pipe"), std::move(then)};
        shot(s.here).shot(s.hold);
        snapshots_.push_back(std::move(s));
        return *this;
    }
    struct Snapshot {
        fs::path here;
        fs::path hold;
        std::function<void()> then;
    };
    const std::string& text() const { return text_; }
    const std::vector<Snapshot>& snapshots() const { return snapshots_; }

private:
    std::string text_;
    std::vector<Snapshot> snapshots_;
};

// The random source of a run and the deals the program has made with it, in
// order, so that the presses for the board now on the screen can be found.
class Deals {
public:
    explicit Deals(std::string source) : source_(std::move(source)) {}

    const std::string& source() const { return source_; }
    void dealt(int32_t level) { levels_.push_back(level); }

    // The removals that clear the last board dealt, played with gravity or not.
    std::vector<solve::Removal> clearing(bool gravity) const {
        EXPECT_FALSE(levels_.empty());
        EXPECT_TRUE(platform::set_random_option(source_));
        solve::Table table;
        for (int32_t level : levels_) {
            table.deal(level);
        }
        table.game->gravityOn = gravity ? 1 : 0;
        const solve::SolveResult result = solve::solve(*table.game);
        EXPECT_TRUE(result.solved) << "no clearing sequence for this deal";
        return result.removals;
    }

private:
    std::string source_;
    std::vector<int32_t> levels_;
};

struct Origin {
    int x = 0;
    int y = 0;
};

// Steps that clear the board: all the pairs, then a pause of wait_ms, then the
// last pair, so the clock shows wait_ms / 1000 seconds when the board is empty.
inline std::string clear_steps(const std::vector<solve::Removal>& removals, Origin origin, long wait_ms) {
    if (removals.empty()) {
        return {};
    }
    std::vector<solve::Removal> head(removals.begin(), removals.end() - 1);
    std::string out = solve::click_steps(head, origin.x, origin.y);
    if (wait_ms > 0) {
        out += "wait " + std::to_string(wait_ms) + "\n";
    }
    out += solve::click_steps({removals.back()}, origin.x, origin.y);
    return out;
}

// ---- Running tanrok-script --------------------------------------------------

struct ScriptRun {
    int status = -1;  // the exit status, or -1 when it did not exit normally
    std::vector<std::string> log;
    std::string errors;
    std::vector<std::optional<std::vector<uint8_t>>> snapshots;  // the score file at each snapshot step

    // Lines that start with prefix, in order.
    std::vector<std::string> starting(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const std::string& line : log) {
            if (line.compare(0, prefix.size(), prefix) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }
    // The index of the first line equal to text at or after from, or npos.
    std::size_t find(std::string_view text, std::size_t from = 0) const {
        for (std::size_t i = from; i < log.size(); ++i) {
            if (log[i] == text) {
                return i;
            }
        }
        return std::string::npos;
    }
    std::string dump() const {
        std::string out = "log:\n";
        for (const std::string& line : log) {
            out += "  " + line.substr(0, 400) + "\n";
        }
        return out + "errors:\n" + errors;
    }
};

inline std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the script in the data folder with the random source; extra options go
// before the script's path.
inline ScriptRun run_script(const DataDir& data, const std::string& random, const Script& script,
                      const std::vector<std::string>& options = {}) {
    const fs::path scriptFile = data.path() / "steps.script";
    const fs::path outFile = data.path() / "log.txt";
    const fs::path errFile = data.path() / "errors.txt";
    std::vector<int> here;  // read ends, open before the program starts so it never waits there
    for (const Script::Snapshot& snapshot : script.snapshots()) {
        for (const fs::path& pipe : {snapshot.here, snapshot.hold}) {
            std::error_code ignored;
            fs::remove(pipe, ignored);
            if (mkfifo(pipe.c_str(), 0600) != 0) {
                ADD_FAILURE() << "cannot make the pipe " << pipe;
            }
        }
        here.push_back(::open(snapshot.here.c_str(), O_RDONLY | O_NONBLOCK));
    }
    {
        std::ofstream out(scriptFile, std::ios::binary | std::ios::trunc);
        out << script.text();
    }
    std::vector<std::string> args = {TANROK_SCRIPT_PROGRAM, "--data-dir", data.path().string()};
    if (!random.empty()) {
        args.push_back("--random");
        args.push_back(random);
    }
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(scriptFile.string());

    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ScriptRun run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        run.errors = "cannot start " + args[0];
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);

    // The snapshots are taken in order by a thread that waits at each pipe for the
    // program; once the program has ended, pipes it never reached are let go.
    std::atomic<bool> ended{false};
    run.snapshots.resize(script.snapshots().size());
    std::thread taker([&] {
        char sink[4096];
        for (std::size_t i = 0; i < script.snapshots().size(); ++i) {
            // The program has got here once the shot's bytes arrive and end.
            bool arrived = false;
            while (!ended) {
                pollfd p{here[i], POLLIN, 0};
                if (::poll(&p, 1, 50) > 0) {
                    arrived = true;
                    break;
                }
            }
            if (!arrived) {
                return;
            }
            for (;;) {
                const ssize_t n = ::read(here[i], sink, sizeof sink);
                if (n == 0) {
                    break;  // the program closed its end
                }
                if (n < 0) {
                    pollfd p{here[i], POLLIN, 0};
                    ::poll(&p, 1, 50);
                }
            }
            // Now it waits to open the second pipe, and has written nothing since.
            run.snapshots[i] = data.read_score();
            if (script.snapshots()[i].then) {
                script.snapshots()[i].then();
            }
            const int fd = ::open(script.snapshots()[i].hold.c_str(), O_RDONLY);
            while (fd >= 0 && ::read(fd, sink, sizeof sink) > 0) {
            }
            if (fd >= 0) {
                ::close(fd);
            }
        }
    });
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ended = true;
    for (const Script::Snapshot& snapshot : script.snapshots()) {
        const int fd = ::open(snapshot.hold.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
        }
    }
    taker.join();
    for (int fd : here) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    std::istringstream log(read_all(outFile));
    for (std::string line; std::getline(log, line);) {
        run.log.push_back(line);
    }
    run.errors = read_all(errFile);
    return run;
}

// How the log writes a box: `box CAPTION | TEXT`, a line break of the text as
// \n and a backslash doubled.
inline std::string box_line(std::string_view caption, std::string_view text) {
    std::string out = "box " + std::string(caption) + " | ";
    for (char ch : text) {
        if (ch == '\n') {
            out += "\\n";
        } else if (ch == '\\') {
            out += "\\\\";
        } else {
            out += ch;
        }
    }
    return out;
}

// key=value words of a `state` line.
inline std::optional<std::string> state_value(const std::string& line, const std::string& key) {
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        if (word.compare(0, key.size() + 1, key + "=") == 0) {
            return word.substr(key.size() + 1);
        }
    }
    return std::nullopt;
}

// The playfield origin the program reports, found once per test program.
inline Origin program_origin() {
    static std::optional<Origin> origin;
    if (!origin) {
        DataDir data;
        const ScriptRun run = run_script(data, "zero", Script().state().close());
        Origin found;
        for (const std::string& line : run.starting("state")) {
            if (const auto value = state_value(line, "origin")) {
                std::sscanf(value->c_str(), "%d,%d", &found.x, &found.y);
            }
        }
        EXPECT_GT(found.y, 0) << "no origin=X,Y in the state line\n" << run.dump();
        origin = found;
    }
    return *origin;
}

// ---- Screenshots --------------------------------------------------------------

// A shot as tanrok-script writes it: an 8-bit RGB PNG, every row with filter 0.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB

    uint32_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return 0xFF000000u;  // outside: no colour of the screen
        }
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    bool has(uint32_t colour, int left, int top, int right, int bottom) const {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (at(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    }
};

inline uint32_t be32(const std::string& s, std::size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8 | static_cast<uint8_t>(s[at + 3]);
}

inline std::optional<Image> read_png(const fs::path& file) {
    const std::string data = read_all(file);
    if (data.size() < 8 || data.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
        return std::nullopt;
    }
    Image image;
    std::string packed;
    for (std::size_t at = 8; at + 12 <= data.size();) {
        const uint32_t length = be32(data, at);
        const std::string type = data.substr(at + 4, 4);
        if (at + 12 + length > data.size()) {
            return std::nullopt;
        }
        if (type == "IHDR") {
            image.width = static_cast<int>(be32(data, at + 8));
            image.height = static_cast<int>(be32(data, at + 12));
            if (data[at + 16] != 8 || data[at + 17] != 2) {
                return std::nullopt;
            }
        } else if (type == "IDAT") {
            packed += data.substr(at + 8, length);
        }
        at += 12 + length;
    }
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3 + 1;
    std::vector<uint8_t> raw(stride * static_cast<std::size_t>(image.height));
    uLongf rawSize = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK ||
        rawSize != raw.size()) {
        return std::nullopt;
    }
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = raw.data() + stride * static_cast<std::size_t>(y);
        if (row[0] != 0) {
            return std::nullopt;
        }
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = row + 1 + 3 * x;
            image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                         static_cast<std::size_t>(x)] = static_cast<uint32_t>(p[0]) << 16 |
                                                        static_cast<uint32_t>(p[1]) << 8 | p[2];
        }
    }
    return image;
}

// ---- The menu -----------------------------------------------------------------

inline constexpr uint32_t kMenuHighlight = 0x000080;  // an open title, a lit item
inline constexpr uint32_t kMenuInk = 0x000000;        // item text and check marks

struct Point {
    int x = 0;
    int y = 0;
};

// The menu 102 as the command bar shows it: three pop-ups, each item with its
// mnemonic (0 for a separator) and command.
struct MenuItem {
    char mnemonic;
    int id;
};
inline const std::vector<MenuItem>& popup_items(int popup) {
    static const std::vector<MenuItem> kPopups[3] = {
        {{'n', 40005}, {'u', 40002}, {0, 0}, {'h', 40008}, {0, 0}, {'s', 40009}, {0, 0}, {'q', 40003}},
        {{'g', 40006}, {0, 0}, {'e', 40011}, {'n', 40012}, {0, 0}, {'o', 40013}, {'f', 40014}},
        {{'a', 40004}},
    };
    return kPopups[popup];
}

// Where the titles and items lie on the screen, measured once from shots of each
// pop-up opened by the keyboard (the open title and the first item are lit).
struct MenuGeometry {
    Point titles[3];
    int itemLeft[3] = {};
    int itemRight[3] = {};
    std::vector<int> itemTop[3];  // per item, separators included
    std::vector<int> itemBottom[3];

    Point item(int popup, int index) const {
        return {(itemLeft[popup] + itemRight[popup]) / 2,
                (itemTop[popup][static_cast<std::size_t>(index)] + itemBottom[popup][static_cast<std::size_t>(index)]) /
                    2};
    }
    // Whether the item shows its check mark, in a shot with the pop-up open
    // and the item not lit: ink in the column before the item's text.
    bool checked(const Image& shot, int popup, int index) const {
        const auto i = static_cast<std::size_t>(index);
        return shot.has(kMenuInk, itemLeft[popup] + 2, itemTop[popup][i] + 1, itemLeft[popup] + 15,
                        itemBottom[popup][i]);
    }
};

// The first and last x (or y) where colour runs along a row (or column).
inline std::optional<std::pair<int, int>> run_along_row(const Image& image, int y, uint32_t colour) {
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width; ++x) {
        if (image.at(x, y) == colour) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return first < 0 ? std::nullopt : std::optional<std::pair<int, int>>({first, last});
}
inline std::optional<std::pair<int, int>> run_along_column(const Image& image, int x, int fromY, uint32_t colour) {
    int first = -1;
    int last = -1;
    for (int y = fromY; y < image.height; ++y) {
        if (image.at(x, y) == colour) {
            first = first < 0 ? y : first;
            last = y;
        } else if (first >= 0) {
            break;
        }
    }
    return first < 0 ? std::nullopt : std::optional<std::pair<int, int>>({first, last});
}

inline const MenuGeometry& menu_geometry() {
    static std::optional<MenuGeometry> geometry;
    if (geometry) {
        return *geometry;
    }
    DataDir data;
    Script script;
    script.key("F10").key("Down").shot(data.path() / "menu0.png");
    script.key("Right").shot(data.path() / "menu1.png");
    script.key("Right").shot(data.path() / "menu2.png");
    script.key("Escape").key("Escape").close();
    const ScriptRun run = run_script(data, "zero", script);
    EXPECT_EQ(run.status, 0) << run.dump();
    MenuGeometry g;
    for (int popup = 0; popup < 3; ++popup) {
        const auto shot = read_png(data.path() / ("menu" + std::to_string(popup) + ".png"));
        if (!shot) {
            ADD_FAILURE() << "no shot of pop-up " << popup << "\n" << run.dump();
            break;
        }
        // The open title is lit near the top of the bar; the lit first item lies
        // below the bar, under the title's left edge.
        const auto title = run_along_row(*shot, 4, kMenuHighlight);
        if (!title) {
            ADD_FAILURE() << "pop-up " << popup << ": no lit title";
            break;
        }
        const auto itemRows = run_along_column(*shot, title->first + 8, 24, kMenuHighlight);
        if (!itemRows) {
            ADD_FAILURE() << "pop-up " << popup << ": no lit item";
            break;
        }
        const auto itemColumns = run_along_row(*shot, itemRows->first + 1, kMenuHighlight);
        const int titleBottom = run_along_column(*shot, title->first + 1, 0, kMenuHighlight)->second;
        g.titles[popup] = {(title->first + title->second) / 2, titleBottom / 2 + 1};
        g.itemLeft[popup] = itemColumns->first;
        g.itemRight[popup] = itemColumns->second;
        const int itemHeight = itemRows->second - itemRows->first + 1;
        int top = itemRows->first;
        for (const MenuItem& item : popup_items(popup)) {
            const int height = item.mnemonic == 0 ? 7 : itemHeight;  // a separator is 7 pixels high
            g.itemTop[popup].push_back(top);
            g.itemBottom[popup].push_back(top + height - 1);
            top += height;
        }
    }
    geometry = g;
    return *geometry;
}

// The three ways to reach an item from the menu itself.
enum class Access { Press, Arrows, Mnemonic };

inline void choose(Script& script, Access access, int popup, int index) {
    const auto& items = popup_items(popup);
    switch (access) {
        case Access::Press: {
            const MenuGeometry& g = menu_geometry();
            script.click(g.titles[popup].x, g.titles[popup].y);
            const Point p = g.item(popup, index);
            script.click(p.x, p.y);
            break;
        }
        case Access::Arrows:
            script.key("F10");
            for (int i = 0; i < popup; ++i) {
                script.key("Right");
            }
            script.key("Down");  // the pop-up opens with its first item lit
            for (int i = 0; i < index; ++i) {
                if (items[static_cast<std::size_t>(i)].mnemonic != 0) {
                    script.key("Down");  // separators are stepped over
                }
            }
            script.key("Enter");
            break;
        case Access::Mnemonic:
            script.key("Alt");
            script.key(std::string(1, "foh"[popup]));  // the title's letter opens its pop-up
            script.key(std::string(1, items[static_cast<std::size_t>(index)].mnemonic));
            break;
    }
}

// The item of a command, as (popup, index).
inline std::pair<int, int> item_of(int id) {
    for (int popup = 0; popup < 3; ++popup) {
        const auto& items = popup_items(popup);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].id == id) {
                return {popup, static_cast<int>(i)};
            }
        }
    }
    ADD_FAILURE() << "no item for command " << id;
    return {0, 0};
}

inline void choose(Script& script, Access access, int id) {
    const auto [popup, index] = item_of(id);
    choose(script, access, popup, index);
}

// The value of key in the nth `state` line of the log (from 0); "?" when the
// line lacks the key.
inline std::string state_of(const ScriptRun& run, const std::string& key, std::size_t nth = 0) {
    std::size_t seen = 0;
    for (const std::string& line : run.log) {
        if (line.compare(0, 6, "state ") != 0) {
            continue;
        }
        if (seen++ == nth) {
            return state_value(line, key).value_or("?");
        }
    }
    return "no state line " + std::to_string(nth);
}

}  // namespace tanrok::e2e
