// The file calls: dispositions and access, short reads, moving the file pointer,
// device paths that cannot leave the data folder, entries the player may not write
// refused by every disposition, share mode 0 across two processes, and the atomic
// replace of an exclusively written file under injected faults and a killed writer.
#include <windows.h>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/core/testing.h"
#include "tests/platform_services/support.h"

namespace tp = tanrok::platform;
namespace tt = tanrok::test;

namespace {

constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;

// Gives each test a fresh data folder, and lets it look at the host's files directly through host,
// text_of and put, so that results are checked without going through the calls under test. The
// data folder is a setting of the whole process, which is why SetUp points it at the new folder
// every time.
class Files : public testing::Test {
protected:
    void SetUp() override { tp::set_data_dir(dir.path()); }
    // Runs even when a failed ASSERT leaves a test early, so injected faults never reach the next
    // test.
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

// The defaults, read and write access with share mode 0, ask for an exclusive handle; tests that
// want sharing pass both access and share.
HANDLE open(LPCWSTR path, DWORD disposition, DWORD access = kReadWrite, DWORD share = 0) {
    return CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A call that succeeds but writes fewer bytes than asked also counts as a failure.
bool write(HANDLE h, const std::string& text) {
    DWORD written = 0;
    return WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
}

// Keeps a failed read apart from one at the end of the file, which gives an empty string. The
// count starts at 12345 so that a successful call which forgot to set it would return a string of
// that length and fail the comparison.
std::string read(HANDLE h, DWORD n) {
    std::string out(n, '\0');
    DWORD got = 12345;
    if (!ReadFile(h, out.data(), n, &got, nullptr)) return "<failed>";
    out.resize(got);
    return out;
}

TEST_F(Files, TheDataFolderAndItsWindowsFolderAreMade) {
    tt::TempDir other;
    // Neither a nor b exists yet, so the missing parents have to be made as well.
    const auto nested = other.path() / "a" / "b";
    tp::set_data_dir(nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested / "Windows"));
    // A folder that cannot be made is passed over silently; opens then fail.
    ::chmod(other.path().c_str(), 0500);
    // Folder modes do not hold back the superuser, so this part proves something only for an
    // ordinary user.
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
    // The old value is copied before set runs, because changing the environment may invalidate the
    // pointer getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            had_ = true;
        }
        set(value);
    }
    // had_ tells a variable that was unset from one that was set to an empty string, so each goes
    // back to what it was.
    ~ScopedEnv() { set(had_ ? old_.c_str() : nullptr); }

private:
    void set(const char* value) const {
        if (value != nullptr) {
            ::setenv(name_, value, 1);
        } else {
            ::unsetenv(name_);
        }
    }

    // Not a copy: the name must outlive the object, as the string literals passed here do.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(DataDir, TheDefaultFollowsTheEnvironmentInOrder) {
    // A nullptr leaves the variable unset, while "" sets it to an empty value; both must fall
    // through to the next source. The text <home> stands for the folder found in the password
    // database.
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
        // Without a usable $HOME the home folder is the password database's, never
        // the current folder.
        {nullptr, nullptr, nullptr, "<home>/.local/share/tanrok"},
        {nullptr, nullptr, "", "<home>/.local/share/tanrok"},
        {nullptr, nullptr, "relative/home", "<home>/.local/share/tanrok"},
    };
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr) << "the test's user has no entry in the password database";
    // Copied, because a later getpwuid call may overwrite the entry that the pointer refers to.
    const std::string home = entry->pw_dir;
    for (const Case& c : cases) {
        // These three objects restore the environment at the end of each round, so no case sees
        // the values of the one before.
        ScopedEnv a("TANROK_DATA_DIR", c.tanrok);
        ScopedEnv b("XDG_DATA_HOME", c.xdg);
        ScopedEnv h("HOME", c.home);
        std::string expected = c.expected;
        if (expected.starts_with("<home>")) expected.replace(0, 6, home);
        EXPECT_EQ(tp::default_data_dir(), std::filesystem::path(expected)) << (c.home ? c.home : "no $HOME");
    }
}

// Runs body in a child process and returns its exit status (-signal when killed).
int in_child(const std::function<int()>& body) {
    // The child leaves through _exit, so it never returns into the test runner or runs its exit
    // handlers. A failed expectation in the child would not reach the parent's results; bodies
    // therefore report by return value, which must lie between 0 and 255 to survive as an exit
    // status.
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// An unprivileged player and another user, for the tests where owners and modes
// must mean what they say (they need no entry in the password database).
constexpr uid_t kPlayer = 4001;
constexpr uid_t kOther = 4002;
void become_player() {
    // The order matters: once setuid has given up the superuser's rights, the groups can no longer
    // be changed. The step cannot be undone, so it belongs in a child process only, and status 99
    // marks a failure to switch.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kPlayer) != 0 || ::setuid(kPlayer) != 0) ::_exit(99);
}

TEST(DataDir, NoHomeAtAllMeansNoDataFolderAndNoFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "becoming a user without a home needs the superuser";
    // The player has no entry in the password database: there is no home folder,
    // so there is no data folder, and no device path names a file.
    const int status = in_child([] {
        ::unsetenv("TANROK_DATA_DIR");
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("HOME");
        // Must come before default_data_dir is asked, since the password database is searched for
        // the current user, and the superuser would have a home there.
        become_player();
        if (!tp::default_data_dir().empty()) return 1;
        // An empty path is set on purpose: both the path mapping and the open below must refuse,
        // rather than fall back to the current folder.
        tp::set_data_dir(tp::default_data_dir());
        if (tp::host_path_of(u"\\Windows\\Tanrokv1.hsc")) return 2;
        HANDLE h = CreateFileW(u"\\Windows\\Tanrokv1.hsc", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        return h == INVALID_HANDLE_VALUE ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(Files, DispositionsFollowTheDocumentation) {
    // For each disposition, opens says whether a handle is expected, and content_after is what the
    // file holds once the handle, if there was one, has written and closed. Where the old bytes
    // are kept, writing NEW over "old contents" gives "NEW contents"; where the file starts empty,
    // it gives just "NEW".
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
            // Clears away the file of the previous case, so that exists_before alone decides what
            // the open finds.
            std::filesystem::remove(host("Windows/f.dat"));
            if (c.exists_before) put("Windows/f.dat", "old contents");
            HANDLE h = open(u"\\Windows\\f.dat", c.disposition, kReadWrite, share);
            EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
            if (h != INVALID_HANDLE_VALUE) {
                EXPECT_TRUE(write(h, "NEW"));
                EXPECT_TRUE(CloseHandle(h));
            }
            if (c.content_after == nullptr) {
                // A refused open must not leave an empty file behind either.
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
    // Truncating changes the file, so read access alone is not enough for it.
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
    // A .. at the top stays at the top, so any number of them still ends inside the data folder.
    // Refused are paths that name the data folder itself, a colon, a control character, and a lone
    // surrogate, which has no UTF-8 form. Both slashes separate, and repeated ones count once.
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
            // The open must agree with host_path_of: a path that maps to nothing cannot create a
            // file, even with CREATE_ALWAYS.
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
    // The folder above the data folder is where a .. that was followed literally would have put
    // the file.
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape.txt"));
}

// A child process that opens the file, reports through a pipe, and holds the
// handle until the parent writes to it.
pid_t hold_in_child(DWORD share, int& report_fd, int& release_fd) {
    // One pipe for each direction: the child sends 'y' or 'n' on report once its open has been
    // decided, then waits on release. On success the caller owns both returned descriptors and has
    // to close them and wait for the child; -1 means no child was started.
    int report[2];
    int release[2];
    if (::pipe(report) != 0 || ::pipe(release) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A child that shares asks for reading only, so that the case of two readers can succeed.
        HANDLE h = open(u"\\Windows\\Tanrokv1.hsc", OPEN_EXISTING, share == 0 ? kReadWrite : GENERIC_READ, share);
        const char opened = h != INVALID_HANDLE_VALUE ? 'y' : 'n';
        (void)!::write(report[1], &opened, 1);
        // The child still holds its own copy of the pipe's write end, so closing the parent's end
        // does not wake it; the parent has to write a byte.
        char c;
        (void)!::read(release[0], &c, 1);
        CloseHandle(h);
        ::_exit(0);
    }
    ::close(report[1]);
    ::close(release[0]);
    // The parent has closed its copy of the report's write end, so a child that dies before
    // reporting gives an end of file instead of leaving the parent waiting.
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
    // Exclusion works both ways: a share mode of 0 on either side is enough to refuse the second
    // open, whichever process came first.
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
        // Waiting for the report puts the two opens in a fixed order: the child holds its handle
        // before the parent tries.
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
    // A lock that belongs to the process, such as a POSIX record lock, would let this second open
    // through; the exclusion has to hold between handles.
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
    // Reads and writes share one pointer: it stood at 2 after the first read, the two writes
    // covered 2 to 5, and so this read starts at 6.
    EXPECT_EQ(read(h, 2), "67");  // the handle sees its own writes and the old bytes
    EXPECT_EQ(text_of("Windows/s.hsc"), "0123456789TAIL");  // nobody else sees a mix
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(text_of("Windows/s.hsc"), "01abcd6789TAIL");  // bytes not overwritten survive
    // The copy is gone, and the file kept its permissions.
    for (const auto& entry : std::filesystem::directory_iterator(host("Windows"))) {
        // A leftover working copy would show up as a name containing .new.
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
    // The first four arguments name the call of each kind that is to fail, counted from 1, with 0
    // for none; space is the room left on the disk in bytes, with -1 for no limit.
    auto faults = [](int open, int read, int write, int close, int64_t space) {
        tp::FileFaults f;
        f.fail_open = open;
        f.fail_read = read;
        f.fail_write = write;
        f.fail_close = close;
        f.disk_space = space;
        return f;
    };
    // The original is 25 bytes long and the three parts written below add 30. So 5 bytes of space
    // cannot hold even the copy, and 30 cannot hold the copy and the parts together. Even then the
    // open succeeds, and the failure appears in the writes and the close.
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
        // A failed read alone does not spoil the handle: nothing was written, so closing it
        // succeeds and the contents stay the same.
        if (c.faults.fail_read != 0) {
            EXPECT_EQ(read(h, 4), "<failed>");
            EXPECT_TRUE(CloseHandle(h));
            EXPECT_EQ(text_of("Windows/s.hsc"), original);
            continue;
        }
        bool all_written = true;
        for (const char* part : {"0123456789", "0123456789", "0123456789"}) {
            // The write stands before the && so that each part is still tried after an earlier one
            // failed. That shows a later write that happens to succeed does not make the close
            // replace the file.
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
    // The write call at which the child dies: the first, the second and a later one, so the old
    // file is checked against several stages of the work.
    for (int kill_at : {1, 2, 5}) {
        SCOPED_TRACE(kill_at);
        put("Windows/Tanrokv1.hsc", original);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Static, so that the lambda below can read it without capturing anything. The child
            // sets it and the faults after the fork, so the parent's own calls are not affected.
            static int at;
            at = kill_at;
            tp::FileFaults f;
            f.before_call = [](tp::FileCall call, int n) {
                // Ends the process on the spot, without closing the handle or cleaning up, which
                // is what a killed writer leaves behind.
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
        // Status 9 proves that the chosen write was reached; a child that got through all its
        // writes would exit with 0, and the case would show nothing.
        ASSERT_EQ(WEXITSTATUS(status), 9);
        EXPECT_EQ(text_of("Windows/Tanrokv1.hsc"), original);
        // and the next writer is not hindered by what the killed one left behind.
        HANDLE h = open(u"\\Windows\\Tanrokv1.hsc", OPEN_EXISTING);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(write(h, "new"));
        EXPECT_TRUE(CloseHandle(h));
        // The X bytes of the dead writer must not appear: the next writer starts from the old
        // file, not from a leftover copy.
        EXPECT_EQ(text_of("Windows/Tanrokv1.hsc"), "new" + original.substr(3));
    }
}

// A folder the player may not write holds no copy: a file the player may write is
// written in place, and a new file cannot be made.
TEST_F(Files, AReadOnlyFolderWritesAWritableFileInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "becoming the player needs the superuser";
    put("Windows/s.hsc", "kept bytes");
    ::chmod(dir.path().c_str(), 0755);
    // The player owns both the folder and the file, so only the folder's mode 0555, set next,
    // stands in the way of making new entries. The data folder above was opened to 0755 so that
    // the player can reach them at all.
    ASSERT_EQ(::chown(host("Windows").c_str(), kPlayer, kPlayer), 0);
    ASSERT_EQ(::chown(host("Windows/s.hsc").c_str(), kPlayer, kPlayer), 0);
    ::chmod(host("Windows").c_str(), 0555);
    struct stat before {};
    ::stat(host("Windows/s.hsc").c_str(), &before);
    // Each return value names the step that went wrong, since the parent sees nothing of the child
    // but its status.
    const int status = in_child([] {
        become_player();
        HANDLE h = open(u"\\Windows\\s.hsc", OPEN_EXISTING);
        if (h == INVALID_HANDLE_VALUE) return 1;
        if (read(h, 4) != "kept") return 2;
        if (!write(h, "LOST") || !CloseHandle(h)) return 3;
        if (open(u"\\Windows\\new.hsc", CREATE_ALWAYS) != INVALID_HANDLE_VALUE) return 4;
        return 0;
    });
    EXPECT_EQ(status, 0);
    ::chmod(host("Windows").c_str(), 0700);
    // Reading "kept" moved the pointer to 4, so "LOST" covers the four bytes " byt" and the final
    // "es" stays.
    EXPECT_EQ(text_of("Windows/s.hsc"), "keptLOSTes");
    struct stat after {};
    ::stat(host("Windows/s.hsc").c_str(), &after);
    // A replace by renaming a copy would have given the name another inode.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, written where it is";
    EXPECT_FALSE(std::filesystem::exists(host("Windows/new.hsc")));
}

// An entry the player may not open as a file refuses every disposition alike, so
// nothing ever replaces it; and only a link of the player's is followed, for
// reading as well. Run as an unprivileged player.
TEST_F(Files, EntriesThePlayerMayNotWriteAreRefusedByEveryDisposition) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving entries to other users needs the superuser";
    // make runs as the superuser and may give the entry to any owner. reads is true only for the
    // two regular files: the player may read them but not write them.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;  // makes the entry at that path
        bool reads;  // OPEN_EXISTING with GENERIC_READ alone succeeds
    };
    // lchown changes a link itself and not its target, which the link cases depend on. The ASSERT
    // leaves only this lambda, not the test.
    const auto owned = [](const std::filesystem::path& p, uid_t uid) {
        ASSERT_EQ(::lchown(p.c_str(), uid, uid), 0) << p;
    };
    const std::filesystem::path outside = host("outside.txt");
    const Case cases[] = {
        {"a read-only file", [&](const auto& p) { tt::write_bytes(p, {'r', 'o'}); owned(p, kPlayer); ::chmod(p.c_str(), 0444); },
         true},
        {"another user's file", [&](const auto& p) { tt::write_bytes(p, {'o', 'f'}); owned(p, kOther); ::chmod(p.c_str(), 0644); },
         true},
        {"another user's link", [&](const auto& p) { std::filesystem::create_symlink(outside, p); owned(p, kOther); }, false},
        {"a chain with another user's link",
         [&](const auto& p) {
             // The entry is the player's own link, but it leads to a second link owned by the
             // other user and only then to the file. Checking the owner of the first link alone
             // would let this through.
             std::filesystem::create_symlink(outside, p.string() + ".hop");
             owned(p.string() + ".hop", kOther);
             std::filesystem::create_symlink(p.filename().string() + ".hop", p);
             owned(p, kPlayer);
         },
         false},
        {"a dangling link", [&](const auto& p) { std::filesystem::create_symlink("nowhere.txt", p); owned(p, kPlayer); },
         false},
        {"a FIFO", [&](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); owned(p, kPlayer); }, false},
        {"a device", [&](const auto& p) { ASSERT_EQ(::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); }, false},
        {"a folder", [&](const auto& p) { std::filesystem::create_directory(p); owned(p, kPlayer); }, false},
    };
    const DWORD dispositions[] = {CREATE_NEW, CREATE_ALWAYS, OPEN_EXISTING, OPEN_ALWAYS, TRUNCATE_EXISTING};
    ::chmod(dir.path().c_str(), 0755);
    tt::write_bytes(outside, {'o', 'u', 't'});
    // The player owns the target, so when a link to it is refused the reason is the link and not
    // the file behind it.
    ASSERT_EQ(::chown(outside.c_str(), kPlayer, kPlayer), 0);
    // The player may create and rename entries in this folder, so a disposition that replaced the
    // entry instead of opening it would succeed and be noticed.
    ASSERT_EQ(::chown(host("Windows").c_str(), kPlayer, kPlayer), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path entry = host("Windows/f.dat");
        c.make(entry);
        struct stat before {};
        ASSERT_EQ(::lstat(entry.c_str(), &before), 0);
        // Only regular files are read here: reading a FIFO would wait for a writer, and a folder
        // has no bytes to compare.
        const auto bytes_before = S_ISREG(before.st_mode) ? tt::read_bytes(entry) : std::vector<uint8_t>{};
        const int status = in_child([&] {
            ::alarm(60);  // an open that waited on the FIFO would hang here
            become_player();
            int refused = 0;
            for (DWORD disposition : dispositions) {
                for (DWORD share : {DWORD{0}, DWORD{3}}) {
                    HANDLE h = open(u"\\Windows\\f.dat", disposition, kReadWrite, share);
                    if (h == INVALID_HANDLE_VALUE) {
                        ++refused;
                    } else {
                        // If a handle is wrongly given out, it is used, so that the damage also
                        // shows in the comparisons after the child has ended.
                        write(h, "written");
                        CloseHandle(h);
                    }
                }
            }
            HANDLE r = open(u"\\Windows\\f.dat", OPEN_EXISTING, GENERIC_READ, 1);
            const bool read_ok = r != INVALID_HANDLE_VALUE;
            if (read_ok) CloseHandle(r);
            // Five dispositions times two share modes make 10 opens, and all must be refused. The
            // two results are separate bits, so a status of 3 means both went wrong.
            return (refused == 10 ? 0 : 1) | (read_ok == c.reads ? 0 : 2);
        });
        EXPECT_EQ(status, 0) << "1: a writer got through, 2: reading went the wrong way, negative: killed";
        struct stat after {};
        ASSERT_EQ(::lstat(entry.c_str(), &after), 0);
        // lstat looks at the entry itself, so the same inode, mode and owner mean that it was
        // neither replaced nor altered, even where it is a link.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        if (S_ISREG(before.st_mode)) {
            EXPECT_EQ(tt::read_bytes(entry), bytes_before);
        }
        EXPECT_EQ(text_of("outside.txt"), "out");
        std::error_code ignored;
        // remove_all copes with the folder case as well as with single entries, and does not
        // follow links, so outside.txt stays for the next case. The .hop link exists in one case
        // only, hence the ignored error.
        std::filesystem::remove_all(entry, ignored);
        std::filesystem::remove(entry.string() + ".hop", ignored);
        for (const auto& e : std::filesystem::directory_iterator(host("Windows"))) {
            EXPECT_EQ(e.path().filename().string().find(".new"), std::string::npos) << e.path();
        }
    }
}

// A lock needs no write access: another user's lock file still keeps two of the
// player's exclusive handles apart.
TEST_F(Files, AnotherUsersLockFileStillExcludes) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving entries to other users needs the superuser";
    put("Windows/Tanrokv1.hsc", "scores");
    // Made in advance under the name the exclusive open uses for its lock, then given to the other
    // user with mode 0644, so the player can read it but not write to it.
    put("Windows/.Tanrokv1.hsc.lock", "");
    ::chmod(dir.path().c_str(), 0755);
    ASSERT_EQ(::chown(host("Windows").c_str(), kPlayer, kPlayer), 0);
    ASSERT_EQ(::chown(host("Windows/Tanrokv1.hsc").c_str(), kPlayer, kPlayer), 0);
    ASSERT_EQ(::chown(host("Windows/.Tanrokv1.hsc.lock").c_str(), kOther, kOther), 0);
    ::chmod(host("Windows/.Tanrokv1.hsc.lock").c_str(), 0644);
    const int status = in_child([] {
        become_player();
        HANDLE first = open(u"\\Windows\\Tanrokv1.hsc", OPEN_EXISTING);
        if (first == INVALID_HANDLE_VALUE) return 1;
        // The second open comes from a process of its own while the first handle is still open in
        // its parent; the first is closed only after in_child has waited for the result.
        const int second = in_child([] {
            return open(u"\\Windows\\Tanrokv1.hsc", OPEN_EXISTING) == INVALID_HANDLE_VALUE ? 0 : 1;
        });
        CloseHandle(first);
        return second == 0 ? 0 : 2;
    });
    EXPECT_EQ(status, 0) << "1: the first open failed, 2: the second was let in";
}

TEST_F(Files, SetFilePointerMovesAsDocumented) {
    put("Windows/f.dat", "0123456789");
    constexpr DWORD kInvalid = INVALID_SET_FILE_POINTER;
    // Each case reads before bytes to place the pointer, moves it, then reads two bytes to see
    // where it really stands. That last read also shows that a refused move leaves the pointer
    // alone: after 3 bytes and a failed move, "34" comes next.
    struct Case {
        const char* what;
        DWORD before;      // bytes read first
        LONG distance;
        bool with_high;
        LONG high;         // the high part passed in
        DWORD method;
        DWORD result;      // the low part returned
        LONG high_after;   // the high part handed back
        const char* next;  // what two bytes read next give
    };
    // Without a high part the distance is a signed 32-bit number, so 0x80000000 means 2 GiB
    // backwards. With one, the two halves form a single 64-bit number: high 1 and low 5 is
    // 4294967301, high -1 and low -1 is simply -1, and high 0 with low 0x80000000 is 2 GiB
    // forwards.
    const Case cases[] = {
        {"to the start", 4, 0, false, 0, FILE_BEGIN, 0, 0, "01"},
        {"into the file", 0, 4, false, 0, FILE_BEGIN, 4, 0, "45"},
        {"from the end", 0, -2, false, 0, FILE_END, 8, 0, "89"},
        {"to the end", 0, 0, false, 0, FILE_END, 10, 0, ""},
        {"on from here", 2, 3, false, 0, FILE_CURRENT, 5, 0, "56"},
        {"back from here", 6, -3, false, 0, FILE_CURRENT, 3, 0, "34"},
        {"beyond the end", 0, 20, false, 0, FILE_BEGIN, 20, 0, ""},
        {"before the start", 3, -1, false, 0, FILE_BEGIN, kInvalid, 0, "34"},
        {"before the start from the end", 0, -11, false, 0, FILE_END, kInvalid, 0, "01"},
        {"no such method", 1, 0, false, 0, 3, kInvalid, 0, "12"},
        {"with a high part of 0", 0, 7, true, 0, FILE_BEGIN, 7, 0, "78"},
        {"past 4 GiB", 0, 5, true, 1, FILE_BEGIN, 5, 1, ""},
        {"minus one as 64 bits", 4, -1, true, -1, FILE_CURRENT, 3, 0, "34"},
        {"the low part alone is signed", 0, static_cast<LONG>(0x80000000u), false, 0, FILE_END, kInvalid, 0, "01"},
        {"the low part unsigned under a high part", 0, static_cast<LONG>(0x80000000u), true, 0, FILE_BEGIN, 0x80000000u,
         0, ""},
    };
    // Both kinds of handle are moved: an exclusive one open for writing, and a shared one open for
    // reading only.
    for (DWORD share : {DWORD{0}, DWORD{1}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", share " << share);
            HANDLE h = open(u"\\Windows\\f.dat", OPEN_EXISTING, share == 0 ? kReadWrite : GENERIC_READ, share);
            ASSERT_NE(h, INVALID_HANDLE_VALUE);
            read(h, c.before);
            LONG high = c.high;
            EXPECT_EQ(SetFilePointer(h, c.distance, c.with_high ? &high : nullptr, c.method), c.result);
            // The high part is checked only after a successful move; the test makes no demand on
            // it after a refused one.
            if (c.with_high && c.result != kInvalid) {
                EXPECT_EQ(high, c.high_after);
            }
            EXPECT_EQ(read(h, 2), c.next);
            EXPECT_TRUE(CloseHandle(h));
        }
    }
    EXPECT_EQ(SetFilePointer(INVALID_HANDLE_VALUE, 0, nullptr, FILE_BEGIN), kInvalid);
    // Moving the pointer beyond the end, even on a handle open for writing, must not lengthen the
    // file unless something is written there.
    EXPECT_EQ(text_of("Windows/f.dat"), "0123456789");
}

TEST_F(Files, WritesGoWhereThePointerWasMoved) {
    struct Case {
        const char* what;
        DWORD disposition;
        std::function<void(HANDLE)> steps;
        std::string after;
    };
    const Case cases[] = {
        {"read, back to the start, write", OPEN_EXISTING,
         [](HANDLE h) {
             EXPECT_EQ(read(h, 10), "0123456789");
             EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
             EXPECT_TRUE(write(h, "ab"));
         },
         "ab23456789"},
        {"past the end leaves zeros between", OPEN_EXISTING,
         [](HANDLE h) {
             // The file has 10 bytes, so writing at 12 leaves positions 10 and 11 to be filled
             // with zeros. The expected string is built with its length, 13, because a plain
             // literal would stop at the first zero.
             EXPECT_EQ(SetFilePointer(h, 12, nullptr, FILE_BEGIN), 12u);
             EXPECT_TRUE(write(h, "X"));
         },
         std::string("0123456789\0\0X", 13)},
        {"the end of a file that starts anew", CREATE_ALWAYS,
         [](HANDLE h) {
             // CREATE_ALWAYS empties the file for this handle, so its end is at 0 although ten
             // bytes were there before. After "abc" the end is 3, one back is 2, and Z takes the
             // place of c.
             EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), 0u);
             EXPECT_TRUE(write(h, "abc"));
             EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_END), 2u);
             EXPECT_TRUE(write(h, "Z"));
         },
         "abZ"},
    };
    for (DWORD share : {DWORD{0}, DWORD{3}}) {  // through a copy, and in place
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", share " << share);
            // Written again for every case, since the one before has changed the contents.
            put("Windows/f.dat", "0123456789");
            HANDLE h = open(u"\\Windows\\f.dat", c.disposition, kReadWrite, share);
            ASSERT_NE(h, INVALID_HANDLE_VALUE);
            c.steps(h);
            EXPECT_TRUE(CloseHandle(h));
            // Checked only after the close, because an exclusive handle's writes reach the file no
            // earlier than that.
            EXPECT_EQ(text_of("Windows/f.dat"), c.after);
        }
    }
}

}  // namespace
