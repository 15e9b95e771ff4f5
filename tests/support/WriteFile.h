#pragma once
// Writes bytes to a file, creating its folders (test content, seeded faults).
#include <filesystem>
#include <fstream>
#include <string_view>

namespace rbtest {

inline std::filesystem::path WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

}  // namespace rbtest
