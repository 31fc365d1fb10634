// The one error type of the reading engine.
//
// Every failure the engine can meet (a missing or damaged data file, a report
// file that cannot be written, a date the year table cannot read) is thrown as
// an EngineError: a kind, for the code that must tell failures apart, and a
// French sentence, in UTF-8, that a user can act on. The message names the
// file and, where it helps, the line or the record; data quoted in it is
// shown with its control bytes written out (InQuotes), so the message is
// always whole, valid UTF-8 and safe to print on a terminal.
#pragma once

#include <stdexcept>
#include <string>

namespace modMain {

enum class ErrorKind {
    FileMissing,    // a data file is not there
    FileUnreadable, // a data file is there but cannot be opened or read (or is not a file)
    FileDamaged,    // a data file's content is wrong, or cannot read the date asked for
    SectionMissing, // the text book lacks a section that a text needs
    DateRefused,    // the date itself is outside what a reading accepts
    ReportFile,     // the work file texte.txt cannot be used
    WorkFolder,     // the installed program's private folder cannot be used
};

class EngineError : public std::runtime_error {
public:
    EngineError(ErrorKind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}

    ErrorKind kind() const { return m_kind; }

private:
    ErrorKind m_kind;
};

} // namespace modMain
