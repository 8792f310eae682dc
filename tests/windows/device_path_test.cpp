// The handheld's paths under the Windows data folder: where each device path lands,
// and the paths that must not land anywhere, because they would leave the folder
// or name something else on the desktop than on the handheld.
#include "platform/win32/device_path.h"

#include <gtest/gtest.h>

namespace {

using tanrok::win32::map_device_path;

TEST(DevicePath, PathsLandUnderTheDataFolder) {
    struct Case {
        const wchar_t* dir;
        const wchar_t* device;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"C:\\Users\\mei\\AppData\\Roaming\\Tanrok", L"\\Windows\\Tanrokv1.hsc",
         L"C:\\Users\\mei\\AppData\\Roaming\\Tanrok\\Windows\\Tanrokv1.hsc"},
        // The handheld has no current folder: a relative path starts at its root too.
        {L"D:\\games", L"Windows\\Tanrokv1.hsc", L"D:\\games\\Windows\\Tanrokv1.hsc"},
        {L"D:\\games\\", L"/Windows/Tanrokv1.hsc", L"D:\\games\\Windows\\Tanrokv1.hsc"},
        {L"D:\\games", L"\\\\Windows\\\\.\\Tanrokv1.hsc", L"D:\\games\\Windows\\Tanrokv1.hsc"},
        {L"D:\\games", L"\\Windows\\x\\..\\Tanrokv1.hsc", L"D:\\games\\Windows\\Tanrokv1.hsc"},
        // ".." at the root stays at the root.
        {L"D:\\games", L"\\..\\..\\Windows\\Tanrokv1.hsc", L"D:\\games\\Windows\\Tanrokv1.hsc"},
        {L"D:\\games", L"\\Windows\\..\\..\\evil.txt", L"D:\\games\\evil.txt"},
        // A name may hold periods and spaces inside.
        {L"D:\\games", L"\\a b.c\\.x", L"D:\\games\\a b.c\\.x"},
        // Names that only start like a device are files.
        {L"D:\\games", L"\\CONSOLE\\COM10\\LPT0.txt\\nul1", L"D:\\games\\CONSOLE\\COM10\\LPT0.txt\\nul1"},
        {L"\\\\server\\share\\tanrok", L"\\Windows\\Tanrokv1.hsc", L"\\\\server\\share\\tanrok\\Windows\\Tanrokv1.hsc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        const auto path = map_device_path(c.dir, c.device);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(*path, c.expected);
    }
}

TEST(DevicePath, PathsThatNameNoFileOrAnotherThingAreRefused) {
    const wchar_t* const refused[] = {
        L"",
        L"\\",
        L"\\.\\..\\",
        L"\\Windows\\..",
        // A drive, a stream, wildcards and the other characters the handheld refuses.
        L"C:\\Windows\\Tanrokv1.hsc",
        L"\\Windows\\Tanrokv1.hsc:secret",
        L"\\Windows\\*.hsc",
        L"\\Windows\\Tanrok?.hsc",
        L"\\Windows\\\"a\"",
        L"\\Windows\\<a>",
        L"\\Windows\\a|b",
        L"\\Windows\\a\tb",
        // The desktop drops a trailing period or space, which would name another file
        // (".. " would even climb out of the folder).
        L"\\Windows.\\Tanrokv1.hsc",
        L"\\Windows\\Tanrokv1.hsc ",
        L"\\.. \\Tanrokv1.hsc",
        L"\\...\\Tanrokv1.hsc",
        // Reserved device names, in any case and with any extension.
        L"\\Windows\\CON",
        L"\\Windows\\nul.hsc",
        L"\\Windows\\Aux.txt",
        L"\\Windows\\prn ",
        L"\\Windows\\COM1",
        L"\\Windows\\lpt9.dat",
        L"\\NUL \\x",
    };
    for (const wchar_t* device : refused) {
        SCOPED_TRACE(testing::Message() << "case " << (&device - refused));
        EXPECT_FALSE(map_device_path(L"D:\\games", device).has_value());
    }
}

}  // namespace
