// The year table loader on arbitrary tabas.dat bytes.
//
// Holds: loading ends in EngineError (a French message naming the file, in
// UTF-8) or in rows whose numbers are those of two and four characters and
// whose period lists come from the file; the file is left as it was; the
// result does not depend on what an earlier load left in the rows.
#include "books.h"
#include "fuzzsupport.h"

#include "modMain.h"
#include "textutil.h"

#include <cmath>

using namespace modMain;

namespace {

struct Rows {
    std::array<float, kRows + 1> number;
    std::array<float, kRows + 1> base;
    std::array<std::string, kRows + 1> periods;
    std::string error;

    bool operator==(const Rows&) const = default;
};

// A NaN never compares equal; the loader reads strict numbers, so none may appear.
Rows load()
{
    Rows rows;
    try {
        LoadYearTable(kYearTablePath);
    } catch (const EngineError& error) {
        rows.error = error.what();
    }
    rows.number = YearNumber;
    rows.base = BaseYear;
    rows.periods = PeriodList;
    return rows;
}

const std::string kFullTable = [] {
    std::string text;
    for (int r = 1; r <= kRows; ++r)
        text += testsupport::twoDigits(r) + std::to_string(1877 + r) + "0101311207\r\n";
    return text;
}();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    fuzz::writeFile(kYearTablePath, kFullTable);
    LoadYearTable(kYearTablePath);
    fuzz::writeFile(kYearTablePath, bytes);
    const Rows afterFull = load();

    fuzz::require(fuzz::readFile(kYearTablePath) == bytes, "tabas.dat is left as it was");
    if (!afterFull.error.empty()) {
        fuzz::requireCleanMessage(afterFull.error, "year table");
        fuzz::require(afterFull.error.find("tabas.dat") != std::string::npos, "the message names the file");
    }
    for (int r = 1; r <= kRows; ++r) {
        fuzz::require(std::isfinite(afterFull.number[r]) && std::fabs(afterFull.number[r]) < 100,
                      "a year number has at most two characters");
        fuzz::require(std::isfinite(afterFull.base[r]) && std::fabs(afterFull.base[r]) < 10000,
                      "a base year has at most four characters");
        fuzz::require(modMain::ValidUtf8(afterFull.periods[r]), "a period list is UTF-8");
        const auto fileForm = Utf8ToCp1252(afterFull.periods[r]);
        fuzz::require(fileForm && bytes.find(*fileForm) != std::string::npos, "a period list is a piece of the file");
        fuzz::require(fileForm->size() <= bytes.size(), "a period list is no longer than the file");
    }

    // The same file loaded into cleared rows gives the same rows.
    YearNumber.fill(0);
    BaseYear.fill(0);
    PeriodList.fill({});
    fuzz::require(load() == afterFull, "a load does not depend on the rows before it");
    return 0;
}
