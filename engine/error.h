// The one error type of the reading engine.
//
// Every failure the engine can meet (a missing or damaged data file, a report
// file that cannot be written, a date the year table cannot read) is thrown as
// an EngineError whose message is a French sentence, in UTF-8, that a user can
// act on: it names the file and, where it helps, the line or the record.
#pragma once

#include <stdexcept>
#include <string>

namespace modMain {

class EngineError : public std::runtime_error {
public:
    explicit EngineError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace modMain
