#include "modMain.h"
#include "platform.h"
#include "textutil.h"

namespace modMain {

namespace {

// Thirteen rows of 29 periods take some 4 Kio; a file this large is not a table.
constexpr std::size_t kMaxYearTableBytes = 64 * 1024;

// Reads one delimited field of a line-oriented file, in the usual field-input
// convention: leading blanks skipped, a comma or the line end ends the field,
// a field that starts with a double quote runs to the closing quote (anything
// after it up to the next delimiter is dropped).
class FieldReader {
public:
    explicit FieldReader(std::string bytes) : m_bytes(std::move(bytes)) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    // True when only line ends and blanks remain.
    bool onlyBlankLinesLeft() const { return m_bytes.find_first_not_of(" \t\r\n", m_pos) == std::string::npos; }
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

float numberField(const std::string& path, int line, const std::string& field, std::size_t from, std::size_t length,
                  const char* what)
{
    const std::string text = from < field.size() ? field.substr(from, length) : std::string();
    const auto value = StrictNumber(text);
    if (!value)
        throw EngineError(ErrorKind::FileDamaged, path + ", ligne " + std::to_string(line) + " : " + what + " " +
                                                      InQuotes(Cp1252ToUtf8(text)) + " n'est pas un nombre.");
    return static_cast<float>(*value);
}

// The value of two digits, or -1.
int twoDigitValue(std::string_view field)
{
    if (field.size() != 2 || field[0] < '0' || field[0] > '9' || field[1] < '0' || field[1] > '9')
        return -1;
    return (field[0] - '0') * 10 + (field[1] - '0');
}

std::string quoted(std::string_view field) { return InQuotes(Cp1252ToUtf8(field)); }

// Every whole entry of a row's period list; a trailing piece shorter than an
// entry is not one.
void checkPeriods(const std::string& path, int line, std::string_view list)
{
    for (std::size_t at = 0; at + kEntrySize <= list.size(); at += kEntrySize) {
        const std::string_view entry = list.substr(at, kEntrySize);
        if (const std::string fault = PeriodEntryFault(entry); !fault.empty())
            throw EngineError(ErrorKind::FileDamaged, path + ", ligne " + std::to_string(line) + ", période " +
                                                          std::to_string(at / kEntrySize + 1) + " " + quoted(entry) +
                                                          " : " + fault + ".");
    }
}

} // namespace

std::string PeriodEntryFault(std::string_view text)
{
    const PeriodEntry entry = DecodePeriodEntry(text);
    const struct {
        std::string_view field;
        int low, high;
        const char* name;
    } dates[] = {
        {entry.firstDay, 1, 31, "le premier jour"},
        {entry.firstMonth, 1, 12, "le mois du premier jour"},
        {entry.lastDay, 1, 31, "le dernier jour"},
        {entry.lastMonth, 1, 12, "le mois du dernier jour"},
    };
    for (const auto& date : dates) {
        const int value = twoDigitValue(date.field);
        if (value < date.low || value > date.high)
            return std::string(date.name) + " " + quoted(date.field) + " n'existe pas";
    }
    if (entry.startKey() > entry.endKey())
        return "elle finit le " + std::string(entry.lastDay) + "/" + std::string(entry.lastMonth) +
               " avant de commencer le " + std::string(entry.firstDay) + "/" + std::string(entry.firstMonth);
    const int code = twoDigitValue(entry.code);
    if (code < 0)
        return "le code " + quoted(entry.code) + " n'est pas un nombre à deux chiffres";
    if (IsOtherSection(code)) {
        const char* section = code == 0                  ? "de l'introduction"
                              : code == 40               ? "de l'aide"
                              : code >= 30 && code <= 33 ? "d'un texte d'année"
                                                         : "d'un signe du jour";
        return "le code " + std::string(entry.code) + " est celui " + section + ", pas d'une période";
    }
    return {};
}

void LoadYearTable(const std::string& path, PeriodEntries entries)
{
    YearNumber.fill(0);
    BaseYear.fill(0);
    PeriodList.fill(std::string());
    CountAlignment.reset();

    const platform::InputFile file = platform::OpenInput(path, "le fichier " + InQuotes(path));
    auto bytes = platform::ReadAll(file, kMaxYearTableBytes);
    if (!bytes)
        throw EngineError(ErrorKind::FileDamaged,
                          "Le fichier " + InQuotes(path) + " est bien trop grand pour une table des années (plus de " +
                              std::to_string(kMaxYearTableBytes / 1024) + " Kio) : il n'est pas lu.");

    FieldReader reader(std::move(*bytes));
    int row = 0;
    while (!reader.atEnd() && !reader.onlyBlankLinesLeft()) {
        const int line = reader.line();
        const std::string field = reader.next();
        ++row;
        if (row > kRows)
            throw EngineError(ErrorKind::FileDamaged,
                              path + ", ligne " + std::to_string(line) + " : la table des années a plus de 13 lignes.");
        YearNumber[row] = numberField(path, line, field, kYearNumberAt, kYearNumberSize, "le numéro d'année");
        BaseYear[row] = numberField(path, line, field, kBaseYearAt, kBaseYearSize, "l'année de base");
        const std::string periods = field.size() > kPeriodListAt ? field.substr(kPeriodListAt) : std::string();
        if (entries == PeriodEntries::Refuse)
            checkPeriods(path, line, periods);
        PeriodList[row] = Cp1252ToUtf8(periods);
    }
    CountAlignment = FindCountAlignment();
}

std::string EncodePeriodEntry(int firstDay, int firstMonth, int lastDay, int lastMonth, int code)
{
    std::string entry;
    for (const int value : {firstDay, firstMonth, lastDay, lastMonth, code})
        entry += std::string(value < 10 ? "0" : "") + std::to_string(value);
    return entry;
}

void BuildDirections()
{
    static constexpr const char* kCompass[] = {"E", "N", "O", "S"};
    for (int i = 0; i < kRows; ++i)
        Directions[i] = kCompass[i % 4];
}

void Main(const std::function<void()>& openMenu)
{
    BookName = kBookName;
    ReportPath = kReportPath;
    LoadYearTable(kYearTablePath);
    BuildDirections();
    if (openMenu)
        openMenu();
}

} // namespace modMain
