#include "modMain.h"
#include "textutil.h"

#include <filesystem>
#include <iterator>

namespace modMain {

namespace {

// Reads one delimited field of a line-oriented file, in the usual field-input
// convention: leading blanks skipped, a comma or the line end ends the field,
// a field that starts with a double quote runs to the closing quote (anything
// after it up to the next delimiter is dropped).
class FieldReader {
public:
    explicit FieldReader(std::string bytes) : m_bytes(std::move(bytes)) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    // True when only line ends and blanks remain.
    bool onlyBlankLinesLeft() const
    {
        return m_bytes.find_first_not_of(" \t\r\n", m_pos) == std::string::npos;
    }
    int line() const { return m_line; }

    std::string next()
    {
        while (m_pos < m_bytes.size() && (m_bytes[m_pos] == ' ' || m_bytes[m_pos] == '\t'))
            ++m_pos;
        std::string field;
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == '"') {
            const auto close = m_bytes.find('"', m_pos + 1);
            const auto end = close == std::string::npos ? m_bytes.size() : close;
            field = m_bytes.substr(m_pos + 1, end - m_pos - 1);
            for (char c : field)
                m_line += c == '\n';
            m_pos = close == std::string::npos ? end : close + 1;
            while (m_pos < m_bytes.size() && !isDelimiter(m_bytes[m_pos]))
                ++m_pos;
        } else {
            const auto start = m_pos;
            while (m_pos < m_bytes.size() && !isDelimiter(m_bytes[m_pos]))
                ++m_pos;
            field = std::string(TrimBlanks(std::string_view(m_bytes).substr(start, m_pos - start)));
        }
        skipDelimiter();
        return field;
    }

private:
    static bool isDelimiter(char c) { return c == ',' || c == '\r' || c == '\n'; }

    void skipDelimiter()
    {
        if (m_pos >= m_bytes.size())
            return;
        if (m_bytes[m_pos] == ',') {
            ++m_pos;
            return;
        }
        if (m_bytes[m_pos] == '\r')
            ++m_pos;
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\n')
            ++m_pos;
        ++m_line;
    }

    std::string m_bytes;
    std::size_t m_pos = 0;
    int m_line = 1;
};

float numberField(const std::string& path, int line, const std::string& field, std::size_t from,
                  std::size_t length, const char* what)
{
    const std::string text = from < field.size() ? field.substr(from, length) : std::string();
    const auto value = StrictNumber(text);
    if (!value)
        throw EngineError(path + ", ligne " + std::to_string(line) + " : " + what + " " +
                          InQuotes(Cp1252ToUtf8(text)) + " n'est pas un nombre.");
    return static_cast<float>(*value);
}

} // namespace

void LoadYearTable(const std::string& path)
{
    YearNumber.fill(0);
    BaseYear.fill(0);
    PeriodList.fill(std::string());

    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status))
        throw EngineError("Le fichier " + InQuotes(path) +
                          " est introuvable dans le dossier de travail.");
    if (!std::filesystem::is_regular_file(status))
        throw EngineError(InQuotes(path) + " n'est pas un fichier ordinaire.");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EngineError("Impossible d'ouvrir le fichier " + InQuotes(path) + ".");
    // A read error (a link to a file the system cannot read, a failing disk)
    // is thrown by the stream buffer itself, past the stream's state.
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        in.setstate(std::ios::badbit);
    }
    if (in.bad())
        throw EngineError("Impossible de lire le fichier " + InQuotes(path) + ".");

    FieldReader reader(std::move(bytes));
    int row = 0;
    while (!reader.atEnd() && !reader.onlyBlankLinesLeft()) {
        const int line = reader.line();
        const std::string field = reader.next();
        ++row;
        if (row > kRows)
            throw EngineError(path + ", ligne " + std::to_string(line) +
                              " : la table des années a plus de 13 lignes.");
        YearNumber[row] = numberField(path, line, field, 0, 2, "le numéro d'année");
        BaseYear[row] = numberField(path, line, field, 2, 4, "l'année de base");
        PeriodList[row] = Cp1252ToUtf8(field.size() > 6 ? field.substr(6) : std::string());
    }
}

void BuildDirections()
{
    static constexpr const char* kCompass[] = {"E", "N", "O", "S"};
    for (int i = 0; i < kRows; ++i)
        Directions[i] = kCompass[i % 4];
}

void Main(const std::function<void()>& openMenu)
{
    BookName = "Xolpa";
    ReportPath = "texte.txt";
    LoadYearTable(kYearTablePath);
    BuildDirections();
    if (openMenu)
        openMenu();
}

} // namespace modMain
