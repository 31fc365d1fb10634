// What the fuzz targets share: a scratch working directory per process, a
// reader that cuts one input into the pieces a target needs, and checks that
// stop the run (abort, which libFuzzer and the replay test both report) when a
// property fails. Files are read and written with the tests' own helpers
// (tests/support).
//
// Each target defines LLVMFuzzerTestOneInput. The same sources are linked
// either with libFuzzer (fuzz/, clang only) or with replay_main.cpp, which
// feeds the files of a corpus folder to the target, one input per file.
#pragma once

#include "tempfolder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// Stops the run with a message on standard error when condition is false.
void require(bool condition, std::string_view what);

// Stops the run unless message is what a user may be shown: not empty, valid
// UTF-8, and free of control characters (C0, DEL, C1), which data quoted in a
// message must have written out.
void requireCleanMessage(std::string_view message, std::string_view where);

using testsupport::present;
using testsupport::readFile;
using testsupport::writeFile;

// Consumes an input from the front: single bytes, length-prefixed pieces, the rest.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_bytes(reinterpret_cast<const char*>(data), size) {}
    // The next byte, or 0 when the input is used up.
    std::uint8_t byte();
    // A piece of at most maxLength bytes, its length given by the next byte.
    std::string piece(std::size_t maxLength);
    // A piece whose length is given by the next two bytes (little-endian).
    std::string longPiece();
    std::string rest();
    bool empty() const { return m_bytes.empty(); }

private:
    std::string_view m_bytes;
};

} // namespace fuzz
