// The data files as the build stages them for the program (tabas.dat,
// Xolpa.dir and the pictures), for the tests that read the shipped data.
#pragma once

#include <filesystem>

inline const std::filesystem::path kStageDir = XOLPA_STAGE_DIR;

// Copies the staged data files into folder.
inline void copyStagedData(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(kStageDir)) {
        const std::string name = entry.path().filename().string();
        if (name == "tabas.dat" || name == "Xolpa.dir" || entry.path().extension() == ".jpg")
            std::filesystem::copy_file(entry.path(), folder / name);
    }
}
