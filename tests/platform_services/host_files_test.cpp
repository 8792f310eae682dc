// The file calls and a host that keeps the data folder elsewhere (a browser's
// storage): each open asks the host's lock for its share mode first and fails when
// it is refused; each close of a file that changed hands it to the host's store
// before the lock goes, and a store that failed makes the close fail.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/platform.h"
#include "platform/core/testing.h"
#include "platform/host/headless/headless_host.h"
#include "tests/platform_services/support.h"

namespace tp = tanrok::platform;
namespace tt = tanrok::test;

namespace {

// Keeps one ordered list of the calls it receives, so a test can compare the whole sequence of
// lock, store and unlock with an expected one. Its two flags make it refuse a lock or fail a
// store.
class StoringHost : public tanrok::host::headless::HeadlessHost {
public:
    // The call is recorded before it is answered, so a refused lock shows up too. A refusal is the
    // token 0 and uses up no number; granted tokens run 1, 2, 3 and so on.
    uint32_t lock_file(std::string_view key, bool exclusive) override {
        calls.push_back(std::string(exclusive ? "lock exclusive " : "lock shared ") + std::string(key));
        return refuse_lock ? 0 : ++tokens;
    }
    void unlock_file(uint32_t token) override { calls.push_back("unlock " + std::to_string(token)); }
    bool written_file_closed() override {
        calls.push_back("store");
        return !fail_store;
    }

    std::vector<std::string> calls;
    // Separate from calls: a test that clears the list between opens still sees the tokens go on
    // counting.
    uint32_t tokens = 0;
    bool refuse_lock = false;
    bool fail_store = false;
};

// SetUp points the data folder at a temporary directory and attaches the recording host. TearDown
// resets the platform while both members still exist, since they are destroyed after it.
class HostFiles : public testing::Test {
protected:
    void SetUp() override {
        tp::set_data_dir(dir.path());
        tp::attach_host(&host);
    }
    void TearDown() override {
        tp::reset_platform();
    }
    // The host path that \Windows\f maps to under the data folder, which is also the key the lock
    // is expected to be asked for.
    std::string key() const { return (dir.path() / "Windows" / "f").string(); }
    std::string text_of() const {
        const auto bytes = tt::read_bytes(dir.path() / "Windows" / "f");
        return {bytes.begin(), bytes.end()};
    }
    // Goes through the test helpers and not the file calls under test, so preparing a file adds
    // nothing to the host's calls.
    void put(const std::string& text) const {
        tt::write_bytes(dir.path() / "Windows" / "f", std::vector<uint8_t>(text.begin(), text.end()));
    }

    tt::TempDir dir;
    StoringHost host;
};

constexpr DWORD kRead = GENERIC_READ;
constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareRead = 0x1;   // FILE_SHARE_READ
constexpr DWORD kShareWrite = 0x2;  // FILE_SHARE_WRITE

TEST_F(HostFiles, EachOpenTakesTheHostsLockAndAChangedFileIsStoredBeforeItGoes) {
    struct Case {
        const char* name;
        bool exists;
        DWORD access;
        DWORD share;
        DWORD disposition;
        const char* write;  // nullptr: nothing written
        // Follows the share mode, not the access: share 0 expects an exclusive lock even for a
        // reader, and the rows that share expect a shared one even for a writer.
        bool exclusive;
        // Creating or emptying a file counts as a change just as writing does: CREATE_ALWAYS over
        // "old" is stored with nothing written, and so is the file that OPEN_ALWAYS makes for a
        // reader.
        bool stored;
        const char* after;  // the file's bytes after the close
    };
    const Case cases[] = {
        {"an exclusive writer's new bytes", true, kReadWrite, 0, OPEN_EXISTING, "new", true, true, "new"},
        {"an exclusive writer that writes nothing", true, kReadWrite, 0, OPEN_EXISTING, nullptr, true, false, "old"},
        {"an exclusive writer of a new file", false, kReadWrite, 0, CREATE_NEW, "made", true, true, "made"},
        {"an emptied file, nothing written", true, kReadWrite, 0, CREATE_ALWAYS, nullptr, true, true, ""},
        {"a reader beside other readers", true, kRead, kShareRead, OPEN_EXISTING, nullptr, false, false, "old"},
        {"a reader alone", true, kRead, 0, OPEN_EXISTING, nullptr, true, false, "old"},
        {"a writer beside readers, written in place", true, kReadWrite, kShareRead, OPEN_EXISTING, "xyz", false,
         true, "xyz"},
        {"a writer sharing writes", true, kReadWrite, kShareRead | kShareWrite, OPEN_EXISTING, "abc", false,
         true, "abc"},
        {"a new empty file made by a reader", false, kRead, kShareRead, OPEN_ALWAYS, nullptr, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's file must go first, or CREATE_NEW would fail and OPEN_ALWAYS would
        // open the old bytes instead of making a new file.
        std::filesystem::remove(dir.path() / "Windows" / "f");
        if (c.exists) put("old");
        host.calls.clear();
        HANDLE h = CreateFileW(u"\\Windows\\f", c.access, c.share, nullptr, c.disposition, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        // The token this open was given, as the counter grows by one per granted lock: the first
        // case expects "unlock 1", the second "unlock 2".
        const uint32_t token = host.tokens;
        if (c.write != nullptr) {
            DWORD written = 0;
            ASSERT_TRUE(WriteFile(h, c.write, static_cast<DWORD>(std::string(c.write).size()), &written, nullptr));
        }
        EXPECT_TRUE(CloseHandle(h));
        std::vector<std::string> expected = {std::string(c.exclusive ? "lock exclusive " : "lock shared ") + key()};
        if (c.stored) expected.push_back("store");
        expected.push_back("unlock " + std::to_string(token));
        EXPECT_EQ(host.calls, expected);
        EXPECT_EQ(text_of(), c.after);
    }
}

// The lock has to be asked for before the file is touched. CREATE_ALWAYS and TRUNCATE_EXISTING
// would otherwise empty it ahead of the refusal, and "old" would be gone.
TEST_F(HostFiles, ARefusedLockFailsTheOpenAndLeavesNothingBehind) {
    put("old");
    host.refuse_lock = true;
    for (const DWORD disposition : {OPEN_EXISTING, CREATE_ALWAYS, TRUNCATE_EXISTING, OPEN_ALWAYS}) {
        SCOPED_TRACE(disposition);
        EXPECT_EQ(CreateFileW(u"\\Windows\\f", kReadWrite, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(text_of(), "old");
    }
    // CREATE_NEW needs a name that is not there; on f it would fail for that reason alone and show
    // nothing about the lock.
    EXPECT_EQ(CreateFileW(u"\\Windows\\g", kReadWrite, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Windows" / "g"));
    // No lock was left taken: once the host allows it, every slot opens again.
    host.refuse_lock = false;
    std::vector<HANDLE> handles;
    // The handles stay open together until the loop below, so a slot still held by one of the five
    // refused opens would make a late open here fail. Read sharing lets them share the one file.
    for (int i = 0; i < tp::kFileSlots; ++i) {
        handles.push_back(CreateFileW(u"\\Windows\\f", kRead, kShareRead, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        EXPECT_NE(handles.back(), INVALID_HANDLE_VALUE) << i;
    }
    for (HANDLE h : handles) CloseHandle(h);
}

TEST_F(HostFiles, AStoreThatFailedFailsTheCloseAndTheLockStillGoes) {
    put("old");
    host.fail_store = true;
    HANDLE h = CreateFileW(u"\\Windows\\f", kReadWrite, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(h, "new", 3, &written, nullptr));
    EXPECT_FALSE(CloseHandle(h));
    // A fatal check, because the lines below index the list.
    ASSERT_EQ(host.calls.size(), 3u);
    EXPECT_EQ(host.calls[1], "store");
    // Each test has a new host, so the one lock granted here has token 1.
    EXPECT_EQ(host.calls[2], "unlock 1");
    // What the folder holds is what the core wrote; only the host's copy is behind.
    EXPECT_EQ(text_of(), "new");
}

// The injected fault fails the single write, so the file is unchanged and there is nothing to hand
// over. The close reports failure as well, yet the unlock still follows the lock, with no "store"
// between them.
TEST_F(HostFiles, AFailedWriteStoresNothing) {
    put("old");
    tp::FileFaults faults;
    faults.fail_write = 1;
    tp::set_file_faults(faults);
    HANDLE h = CreateFileW(u"\\Windows\\f", kReadWrite, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_FALSE(WriteFile(h, "new", 3, &written, nullptr));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"lock exclusive " + key(), "unlock 1"}));
    EXPECT_EQ(text_of(), "old");
}

}  // namespace
