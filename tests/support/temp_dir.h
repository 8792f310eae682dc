// A folder of a test's own under the system's temporary folder, made empty and
// removed with everything in it at the end, whatever modes the test left on its
// entries.
#pragma once

#include <filesystem>
#include <string>

namespace tanrok::support {

class TempDir {
public:
    // The folder's name starts with tanrok-<label>-.
    explicit TempDir(const std::string& label = "test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace tanrok::support
