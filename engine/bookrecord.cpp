#include "bookrecord.h"

#include <bit>
#include <cassert>

namespace modMain {

namespace {

float decodeFloat(std::string_view bytes, std::size_t offset)
{
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i)
        bits |= std::uint32_t(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return std::bit_cast<float>(bits);
}

void encodeFloat(std::string& out, float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

} // namespace

BookRecord DecodeRecord(std::string_view bytes)
{
    assert(bytes.size() == kRecordSize);
    return BookRecord{decodeFloat(bytes, kKeyOffset), decodeFloat(bytes, kLineNoOffset),
                      std::string(bytes.substr(kTextOffset, kTextSize))};
}

std::string EncodeRecord(float key, float lineNo, std::string_view text)
{
    std::string out;
    out.reserve(kRecordSize);
    encodeFloat(out, key);
    encodeFloat(out, lineNo);
    out += text.substr(0, kTextSize);
    out.resize(kRecordSize, ' ');
    return out;
}

} // namespace modMain
