// A fresh temporary working directory for one test: created and entered in
// the constructor, left and removed in the destructor.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

class WorkDir {
public:
    WorkDir()
    {
        namespace fs = std::filesystem;
        m_previous = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "xolpa-test-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        fs::current_path(m_path);
    }
    ~WorkDir()
    {
        std::error_code ec;
        std::filesystem::current_path(m_previous, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    static void write(const std::string& name, std::string_view bytes)
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string read(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static bool exists(const std::string& name)
    {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(name, ec));
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_path;
};
