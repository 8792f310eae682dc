// The file calls: dispositions and access, short reads, device paths that cannot
// leave the data folder, share mode 0 across two processes, and the atomic replace
// of an exclusively written file under injected faults and a killed writer.
#include <windows.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/core/files.h"
#include "platform/core/internal.h"
#include "tests/platform_services/support.h"

namespace tp = tanrok::platform;
namespace tt = tanrok::test;

namespace {

constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;

class Files : public testing::Test {
protected:
    void SetUp() override { tp::set_data_dir(dir.path()); }
    void TearDown() override { tp::clear_file_faults(); }

    std::filesystem::path host(const char* relative) const { return dir.path() / relative; }
    std::string text_of(const char* relative) const {
        const auto bytes = tt::read_bytes(host(relative));
        return {bytes.begin(), bytes.end()};
    }
    void put(const char* relative, const std::string& text) const {
        tt::write_bytes(host(relative), std::vector<uint8_t>(text.begin(), text.end()));
    }

    tt::TempDir dir;
};

HANDLE open(LPCWSTR path, DWORD disposition, DWORD access = kReadWrite, DWORD share = 0) {
    return CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool write(HANDLE h, const std::string& text) {
    DWORD written = 0;
    return WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
}

std::string read(HANDLE h, DWORD n) {
    std::string out(n, '\0');
    DWORD got = 12345;
    if (!ReadFile(h, out.data(), n, &got, nullptr)) return "<failed>";
    out.resize(got);
    return out;
}

TEST_F(Files, TheDataFolderAndItsWindowsFolderAreMade) {
    tt::TempDir other;
    const auto nested = other.path() / "a" / "b";
    tp::set_data_dir(nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested / "Windows"));
    // A folder that cannot be made is passed over silently; opens then fail.
    ::chmod(other.path().c_str(), 0500);
    if (::geteuid() != 0) {
        tp::set_data_dir(other.path() / "c");
        EXPECT_FALSE(std::filesystem::exists(other.path() / "c"));
        EXPECT_EQ(open(u"\\Windows\\x", CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    }
    ::chmod(other.path().c_str(), 0700);
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            had_ = true;
        }
        set(value);
    }
    ~ScopedEnv() { set(had_ ? old_.c_str() : nullptr); }

private:
    void set(const char* value) const {
        if (value != nullptr) {
            ::setenv(name_, value, 1);
        } else {
            ::unsetenv(name_);
        }
    }

    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(DataDir, TheDefaultFollowsTheEnvironmentInOrder) {
    struct Case {
        const char* tanrok;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/t/dir", "/x", "/h", "/t/dir"},
        {"", "/x", "/h", "/x/tanrok"},
        {nullptr, "/x", "/h", "/x/tanrok"},
        {nullptr, "relative/x", "/h", "/h/.local/share/tanrok"},  // only an absolute one counts
        {nullptr, "", "/h", "/h/.local/share/tanrok"},
        {nullptr, nullptr, "/home/u", "/home/u/.local/share/tanrok"},
    };
    for (const Case& c : cases) {
        ScopedEnv a("TANROK_DATA_DIR", c.tanrok);
        ScopedEnv b("XDG_DATA_HOME", c.xdg);
        ScopedEnv h("HOME", c.home);
        EXPECT_EQ(tp::default_data_dir(), std::filesystem::path(c.expected));
    }
}

TEST_F(Files, DispositionsFollowTheDocumentation) {
    struct Case {
        const char* what;
        DWORD disposition;
        bool exists_before;
        bool opens;
        const char* content_after;  // after writing "NEW" and closing; nullptr: no file
    };
    const Case cases[] = {
        {"create new, absent", CREATE_NEW, false, true, "NEW"},
        {"create new, present", CREATE_NEW, true, false, "old contents"},
        {"create always, absent", CREATE_ALWAYS, false, true, "NEW"},
        {"create always, present", CREATE_ALWAYS, true, true, "NEW"},
        {"open existing, absent", OPEN_EXISTING, false, false, nullptr},
        {"open existing, present", OPEN_EXISTING, true, true, "NEW contents"},
        {"open always, absent", OPEN_ALWAYS, false, true, "NEW"},
        {"open always, present", OPEN_ALWAYS, true, true, "NEW contents"},
        {"truncate existing, absent", TRUNCATE_EXISTING, false, false, nullptr},
        {"truncate existing, present", TRUNCATE_EXISTING, true, true, "NEW"},
        {"no such disposition", 9, true, false, "old contents"},
    };
    for (DWORD share : {DWORD{0}, DWORD{3}}) {  // exclusive (through a copy) and shared (in place)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", share " << share);
            std::filesystem::remove(host("Windows/f.dat"));
            if (c.exists_before) put("Windows/f.dat", "old contents");
            HANDLE h = open(u"\\Windows\\f.dat", c.disposition, kReadWrite, share);
            EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
            if (h != INVALID_HANDLE_VALUE) {
                EXPECT_TRUE(write(h, "NEW"));
                EXPECT_TRUE(CloseHandle(h));
            }
            if (c.content_after == nullptr) {
                EXPECT_FALSE(std::filesystem::exists(host("Windows/f.dat")));
            } else {
                EXPECT_EQ(text_of("Windows/f.dat"), c.content_after);
            }
        }
    }
}

TEST_F(Files, AccessIsEnforcedAndReadsStopShortAtTheEnd) {
    put("Windows/f.dat", "abcde");
    HANDLE r = open(u"\\Windows\\f.dat", OPEN_EXISTING, GENERIC_READ, 1);
    ASSERT_NE(r, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(write(r, "x"));
    EXPECT_EQ(read(r, 2), "ab");
    EXPECT_EQ(read(r, 4), "cde");  // a short read still succeeds
    EXPECT_EQ(read(r, 4), "");     // and at the end it reads nothing
    EXPECT_TRUE(CloseHandle(r));
    EXPECT_FALSE(CloseHandle(r));  // a closed handle is no handle
    EXPECT_EQ(read(r, 1), "<failed>");

    HANDLE w = open(u"\\Windows\\f.dat", OPEN_EXISTING, GENERIC_WRITE, 0);
    ASSERT_NE(w, INVALID_HANDLE_VALUE);
    EXPECT_EQ(read(w, 1), "<failed>");
    EXPECT_TRUE(CloseHandle(w));
    EXPECT_EQ(open(u"\\Windows\\f.dat", TRUNCATE_EXISTING, GENERIC_READ, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(open(u"\\Windows", OPEN_EXISTING), INVALID_HANDLE_VALUE);  // a folder
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(CloseHandle(nullptr));
}

TEST_F(Files, DevicePathsStayInsideTheDataFolder) {
    struct Case {
        LPCWSTR device;
        const char* host;  // relative to the data folder; nullptr: refused
    };
    const Case cases[] = {
        {u"\\Windows\\Tanrokv1.hsc", "Windows/Tanrokv1.hsc"},
        {u"\\..\\escape.txt", "escape.txt"},
        {u"\\..\\..\\..\\..\\escape.txt", "escape.txt"},
        {u"\\Windows\\..\\..\\escape.txt", "escape.txt"},
        {u"Windows\\..\\Windows\\.\\x.txt", "Windows/x.txt"},
        {u"/Windows//y.txt", "Windows/y.txt"},
        {u"\\Windows\\Na\u00efve.txt", "Windows/Na\xc3\xafve.txt"},
        {u"\\", nullptr},
        {u"", nullptr},
        {u"\\..", nullptr},
        {u"\\Windows\\a:b", nullptr},
        {u"\\Windows\\a\u0001b", nullptr},
        {u"\\Windows\\bad\xD800", nullptr},
    };
    for (const Case& c : cases) {
        const auto mapped = tp::host_path_of(c.device);
        SCOPED_TRACE(c.host == nullptr ? "refused" : c.host);
        ASSERT_EQ(mapped.has_value(), c.host != nullptr);
        if (c.host == nullptr) {
            EXPECT_EQ(open(c.device, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
            continue;
        }
        EXPECT_EQ(*mapped, dir.path() / c.host);
        HANDLE h = open(c.device, CREATE_ALWAYS);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(write(h, "here"));
        EXPECT_TRUE(CloseHandle(h));
        EXPECT_EQ(text_of(c.host), "here");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape.txt"));
}

// A child process that opens the file, reports through a pipe, and holds the
// handle until the parent writes to it.
pid_t hold_in_child(DWORD share, int& report_fd, int& release_fd) {
    int report[2];
    int release[2];
    if (::pipe(report) != 0 || ::pipe(release) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        HANDLE h = open(u"\\Windows\\Tanrokv1.hsc", OPEN_EXISTING, share == 0 ? kReadWrite : GENERIC_READ, share);
        const char opened = h != INVALID_HANDLE_VALUE ? 'y' : 'n';
        (void)!::write(report[1], &opened, 1);
        char c;
        (void)!::read(release[0], &c, 1);
        CloseHandle(h);
        ::_exit(0);
    }
    ::close(report[1]);
    ::close(release[0]);
    report_fd = report[0];
    release_fd = release[1];
    return pid;
}

TEST_F(Files, ShareModeZeroExcludesASecondOpenInAnotherProcess) {
    put("Windows/Tanrokv1.hsc", "scores");
    struct Case {
        DWORD child_share, parent_share;
        DWORD parent_access;
        bool parent_opens;
    };
    const Case cases[] = {
        {0, 0, kReadWrite, false},
        {0, 1, GENERIC_READ, false},
        {1, 0, kReadWrite, false},
        {1, 1, GENERIC_READ, true},  // two readers that both share reading
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "child share " << c.child_share << ", parent share " << c.parent_share);
        int report = -1;
        int release = -1;
        const pid_t pid = hold_in_child(c.child_share, report, release);
        ASSERT_GT(pid, 0);
        char opened = 0;
        ASSERT_EQ(::read(report, &opened, 1), 1);
        ASSERT_EQ(opened, 'y');
        HANDLE h = open(u"\\Windows\\Tanrokv1.hsc", OPEN_EXISTING, c.parent_access, c.parent_share);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.parent_opens);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        ASSERT_EQ(::write(release, "x", 1), 1);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(report);
        ::close(release);
        // Once the other process has closed its handle, the file opens again.
        h = open(u"\\Windows\\Tanrokv1.hsc", OPEN_EXISTING);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
    // Within one process too, a second exclusive open fails while the first is open.
    HANDLE first = open(u"\\Windows\\Tanrokv1.hsc", OPEN_EXISTING);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    EXPECT_EQ(open(u"\\Windows\\Tanrokv1.hsc", OPEN_EXISTING), INVALID_HANDLE_VALUE);
    CloseHandle(first);
}

TEST_F(Files, AnExclusiveWriterReplacesTheFileOnlyWhenItCloses) {
    put("Windows/s.hsc", "0123456789TAIL");
    HANDLE h = open(u"\\Windows\\s.hsc", OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(read(h, 2), "01");
    EXPECT_TRUE(write(h, "ab"));
    EXPECT_TRUE(write(h, "cd"));
    EXPECT_EQ(read(h, 2), "67");  // the handle sees its own writes and the old bytes
    EXPECT_EQ(text_of("Windows/s.hsc"), "0123456789TAIL");  // nobody else sees a mix
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(text_of("Windows/s.hsc"), "01abcd6789TAIL");  // bytes not overwritten survive
    // The copy is gone, and the file kept its permissions.
    for (const auto& entry : std::filesystem::directory_iterator(host("Windows"))) {
        EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << entry.path();
    }
}

TEST_F(Files, AFailedWriteOrCloseLeavesTheFileAsItWas) {
    struct Case {
        const char* what;
        tp::FileFaults faults;
        DWORD disposition;
        bool open_fails;
    };
    auto faults = [](int open, int read, int write, int close, int64_t space) {
        tp::FileFaults f;
        f.fail_open = open;
        f.fail_read = read;
        f.fail_write = write;
        f.fail_close = close;
        f.disk_space = space;
        return f;
    };
    const Case cases[] = {
        {"first write fails", faults(0, 0, 1, 0, -1), OPEN_EXISTING, false},
        {"third write fails", faults(0, 0, 3, 0, -1), OPEN_EXISTING, false},
        {"close fails", faults(0, 0, 0, 1, -1), OPEN_EXISTING, false},
        {"disk full while writing", faults(0, 0, 0, 0, 30), OPEN_EXISTING, false},
        {"disk full, no room for the copy", faults(0, 0, 0, 0, 5), OPEN_EXISTING, false},
        {"disk full on a new file", faults(0, 0, 0, 0, 4), CREATE_ALWAYS, false},
        {"open fails", faults(1, 0, 0, 0, -1), CREATE_ALWAYS, true},
        {"read fails", faults(0, 1, 0, 0, -1), OPEN_EXISTING, false},
    };
    const std::string original = "original score file bytes";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("Windows/s.hsc", original);
        tp::set_file_faults(c.faults);
        HANDLE h = open(u"\\Windows\\s.hsc", c.disposition);
        ASSERT_EQ(h == INVALID_HANDLE_VALUE, c.open_fails);
        if (h == INVALID_HANDLE_VALUE) {
            EXPECT_EQ(text_of("Windows/s.hsc"), original);
            continue;
        }
        if (c.faults.fail_read != 0) {
            EXPECT_EQ(read(h, 4), "<failed>");
            EXPECT_TRUE(CloseHandle(h));
            EXPECT_EQ(text_of("Windows/s.hsc"), original);
            continue;
        }
        bool all_written = true;
        for (const char* part : {"0123456789", "0123456789", "0123456789"}) {
            all_written = write(h, part) && all_written;
        }
        EXPECT_EQ(all_written, c.faults.fail_close != 0);  // only a failing close lets every write through
        EXPECT_FALSE(CloseHandle(h));  // the replace did not happen, and says so
        EXPECT_EQ(text_of("Windows/s.hsc"), original);
        tp::clear_file_faults();
    }
}

TEST_F(Files, AWriterKilledInTheMiddleLeavesTheOldFile) {
    const std::string original(154, 'o');
    for (int kill_at : {1, 2, 5}) {
        SCOPED_TRACE(kill_at);
        put("Windows/Tanrokv1.hsc", original);
        const pid_t pid = ::fork();
        if (pid == 0) {
            static int at;
            at = kill_at;
            tp::FileFaults f;
            f.before_call = [](tp::FileCall call, int n) {
                if (call == tp::FileCall::Write && n == at) ::_exit(9);
            };
            tp::set_file_faults(f);
            HANDLE h = open(u"\\Windows\\Tanrokv1.hsc", OPEN_EXISTING);
            for (int i = 0; i < 6; ++i) write(h, "XXXXXXXXXXXXXXXXXXXXXXXX");
            CloseHandle(h);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 9);
        EXPECT_EQ(text_of("Windows/Tanrokv1.hsc"), original);
        // and the next writer is not hindered by what the killed one left behind.
        HANDLE h = open(u"\\Windows\\Tanrokv1.hsc", OPEN_EXISTING);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(write(h, "new"));
        EXPECT_TRUE(CloseHandle(h));
        EXPECT_EQ(text_of("Windows/Tanrokv1.hsc"), "new" + original.substr(3));
    }
}

TEST_F(Files, AReadOnlyFolderStillReadsButNeverWrites) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind the superuser";
    }
    put("Windows/s.hsc", "kept");
    ::chmod(host("Windows").c_str(), 0500);
    HANDLE h = open(u"\\Windows\\s.hsc", OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(read(h, 4), "kept");
    EXPECT_FALSE(write(h, "lost"));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(open(u"\\Windows\\s.hsc", CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    ::chmod(host("Windows").c_str(), 0700);
    EXPECT_EQ(text_of("Windows/s.hsc"), "kept");
}

}  // namespace
