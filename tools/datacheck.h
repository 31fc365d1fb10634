// The data checker of XOLPA: proves, on a working folder, what the horoscope
// reading takes for granted about tabas.dat, Xolpa.dir and the pictures.
//
// Year table: it loads; 13 rows; year numbers 1 to 13, each once; base years
// whole, at or before 1890, with 13 different remainders by 13; at most 29
// entries a row, each of the form DDMMDDMMCC with days 01-31, months 01-12 and
// a two-digit period code; no entry running across the year end; every
// month-day text the entry form can produce (01-31 in every month, 31 February
// included) inside an entry of every row.
// Book: a whole number of 87-byte records; keys finite, whole and ascending;
// lines numbered 1, 2, 3 ... in each section; sections 00, 40, 30 to 33, the
// twenty day signs 51 to 70, and one per period code; no ordinary blank where
// French typography puts a no-break space (before ; : ! ? », after «, between a
// number and its word) and no straight apostrophe (see FindTypographyFaults).
// Pictures: i<code>.jpg for every period code, and banniere.jpg, fond.jpg,
// defaut.jpg, each a JPEG file.
//
// Note: loading the year table fills the engine's module state (modMain).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace xolpa {

struct DataCheck {
    std::vector<std::string> faults; // one French sentence per fault, naming file and line or record
    int rows = 0;
    int entries = 0;
    int periodCodes = 0;
    int sections = 0;
    std::size_t records = 0;
    int pictures = 0;

    bool ok() const { return faults.empty(); }
    // One line: what was checked, for a folder that passes.
    std::string summary() const;
};

inline constexpr const char* kSharedPictures[] = {"banniere.jpg", "fond.jpg", "defaut.jpg"};

DataCheck CheckData(const std::filesystem::path& folder);

} // namespace xolpa
