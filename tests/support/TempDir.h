/*
 * Makes a uniquely named folder on construction and deletes the whole tree on destruction.
 */
#pragma once
// A fresh folder under the system temp folder, removed with its contents.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace rbtest {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "rb-test-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so tmpl holds the real name only after this call.
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed for " + tmpl);
        path_ = tmpl;
    }
    ~TempDir() {
        // The error code keeps remove_all from throwing out of a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace rbtest
