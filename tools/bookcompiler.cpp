#include "bookcompiler.h"

#include "bookrecord.h"
#include "textutil.h"

#include <algorithm>
#include <map>

namespace xolpa {

namespace {

constexpr char kMark = modMain::kParagraphAfterBlankLine; // "µ" in Windows-1252

// Thrown inside one source, caught per source.
struct Refusal {
    int line;
    int column;
    std::string message;
};

bool isSlugChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

// Number of characters of a UTF-8 text before byte offset.
int charactersBefore(std::string_view utf8, std::size_t offset)
{
    int count = 0;
    for (std::size_t i = 0; i < offset && i < utf8.size(); ++i)
        count += (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
    return count;
}

// Name of a control character that has no place in a text line, or nullptr.
const char* controlName(unsigned char byte)
{
    switch (byte) {
    case '\t': return "une tabulation";
    case '\r': return "un retour chariot (fin de ligne Windows ? enregistrez le fichier avec des fins de ligne LF)";
    case 0x81:
    case 0x8D:
    case 0x8F:
    case 0x90:
    case 0x9D: return "un caractère de contrôle";
    default: return byte < 0x20 || byte == 0x7F ? "un caractère de contrôle" : nullptr;
    }
}

// One source line in Windows-1252; refuses what the book cannot hold.
std::string convertLine(std::string_view utf8, int lineNo)
{
    std::size_t bad = 0;
    const auto bytes = modMain::Utf8ToCp1252(utf8, &bad);
    if (!bytes) {
        const int column = charactersBefore(utf8, bad) + 1;
        if (utf8.substr(bad, 3) == "\xEF\xBB\xBF")
            throw Refusal{lineNo, column, "marque d'ordre des octets (BOM) : enregistrez le fichier en UTF-8 sans BOM"};
        // A character whose bytes decode: name it; otherwise the UTF-8 is broken.
        const auto lead = static_cast<unsigned char>(utf8[bad]);
        const std::size_t length = lead >= 0xF8 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const std::string character(utf8.substr(bad, length));
        const bool decodable = length > 1 && bad + length <= utf8.size() && modMain::ValidUtf8(character);
        if (decodable)
            throw Refusal{lineNo, column,
                          "caractère " + modMain::InQuotes(character) +
                              " impossible à écrire en Windows-1252 (remplacez-le, par exemple "
                              "une espace fine insécable par une espace insécable)"};
        throw Refusal{lineNo, column, "texte UTF-8 invalide"};
    }
    for (std::size_t i = 0; i < bytes->size(); ++i)
        if (const char* name = controlName(static_cast<unsigned char>((*bytes)[i])))
            throw Refusal{lineNo, static_cast<int>(i) + 1, std::string("la ligne contient ") + name};
    return *bytes;
}

constexpr char kNoBreakSpace = '\xA0';
constexpr char kOpeningQuote = '\xAB';
constexpr char kClosingQuote = '\xBB';

// A few words of text around offset at, in UTF-8, "…" where the text goes on.
std::string excerpt(std::string_view cp1252, std::size_t at)
{
    constexpr std::size_t kReach = 16;
    std::size_t first = at > kReach ? at - kReach : 0;
    std::size_t last = std::min(at + kReach, cp1252.size());
    // Whole words only, unless a word alone is longer than the reach.
    if (first > 0)
        if (const auto blank = cp1252.find(' ', first); blank < at)
            first = blank + 1;
    if (last < cp1252.size())
        if (const auto blank = cp1252.rfind(' ', last); blank != std::string_view::npos && blank > at)
            last = blank;
    return (first > 0 ? "…" : "") + modMain::Cp1252ToUtf8(cp1252.substr(first, last - first)) +
           (last < cp1252.size() ? "…" : "");
}

// A letter of Windows-1252: ASCII, the accented letters, and Š Œ Ž š œ ž Ÿ.
bool isLetter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= 0xC0 && byte != 0xD7 && byte != 0xF7) || byte == 0x8A || byte == 0x8C || byte == 0x8E ||
           byte == 0x9A || byte == 0x9C || byte == 0x9E || byte == 0x9F;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Offset of the number that ends just before end: figures, perhaps followed
// by letters (the ordinal mark of "1er", "2e"), the figures not glued to a
// letter or a figure before them. Nothing when the word before end is not
// such a number.
std::optional<std::size_t> numberBefore(std::string_view text, std::size_t end)
{
    std::size_t start = end;
    while (start > 0 && isLetter(text[start - 1]))
        --start;
    const std::size_t suffix = start;
    while (start > 0 && isDigit(text[start - 1]))
        --start;
    if (start == suffix || (start > 0 && isLetter(text[start - 1])))
        return std::nullopt;
    return start;
}

enum class Mark { None, NewLine, AfterEmptyLine };

// Wraps one paragraph (Windows-1252, no leading blank) into book lines.
void wrapParagraph(const std::string& text, Mark mark, int lineNo, std::vector<std::string>& out)
{
    std::string current;
    switch (mark) {
    case Mark::None: break;
    case Mark::NewLine: current = " "; break;
    case Mark::AfterEmptyLine: current = std::string(1, kMark); break;
    }
    bool lineHasWord = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ') {
            ++pos;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', pos), text.size());
        const std::string_view word(text.data() + pos, end - pos);
        const int column = static_cast<int>(pos) + 1; // one byte per character
        if (word.front() == kMark)
            throw Refusal{lineNo, column,
                          "un mot ne peut pas commencer par « µ » : en début de ligne du livre, "
                          "ce caractère marque un paragraphe"};
        if (!lineHasWord) {
            if (current.size() + word.size() > kBookLineWidth)
                throw Refusal{lineNo, column,
                              "mot de " + std::to_string(word.size()) +
                                  " caractères trop long pour une ligne du livre (" +
                                  std::to_string(kBookLineWidth - current.size()) + " au plus ici)"};
            current += word;
            lineHasWord = true;
        } else if (current.size() + 1 + word.size() <= kBookLineWidth) {
            current += ' ';
            current += word;
        } else {
            out.push_back(std::move(current));
            if (word.size() > kBookLineWidth)
                throw Refusal{lineNo, column,
                              "mot de " + std::to_string(word.size()) +
                                  " caractères trop long pour une ligne du livre (" + std::to_string(kBookLineWidth) +
                                  " au plus)"};
            current = std::string(word);
        }
        pos = end;
    }
    out.push_back(std::move(current));
}

// The book lines of one source.
std::vector<std::string> sectionLines(std::string_view content)
{
    if (content.find_first_not_of('\n') == std::string_view::npos)
        throw Refusal{1, 0, "fichier vide"};
    if (content.back() == '\n')
        content.remove_suffix(1); // the last line's end does not start another line

    std::vector<std::string> lines;
    bool sawParagraph = false;
    bool previousEmpty = false;
    int lineNo = 0;
    std::size_t start = 0;
    while (start <= content.size()) {
        const std::size_t end = std::min(content.find('\n', start), content.size());
        const std::string_view raw = content.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        if (raw.empty()) {
            if (!sawParagraph)
                throw Refusal{lineNo, 0, "ligne vide en début de fichier"};
            if (previousEmpty)
                throw Refusal{lineNo, 0, "deux lignes vides de suite (une seule ligne vide sépare deux paragraphes)"};
            previousEmpty = true;
            continue;
        }
        const std::string text = convertLine(raw, lineNo);
        if (text.front() == ' ')
            throw Refusal{lineNo, 1, "la ligne commence par une espace"};
        if (text.front() == kMark)
            throw Refusal{lineNo, 1, "la ligne commence par « µ »"};
        const Mark mark = !sawParagraph ? Mark::None : previousEmpty ? Mark::AfterEmptyLine : Mark::NewLine;
        wrapParagraph(text, mark, lineNo, lines);
        if (const auto faults = FindTypographyFaults(text); !faults.empty())
            throw Refusal{lineNo, static_cast<int>(faults.front().at) + 1, faults.front().message};
        sawParagraph = true;
        previousEmpty = false;
    }
    return lines;
}

} // namespace

std::string SourceFault::toString() const
{
    std::string out = file + ":" + std::to_string(line) + ":";
    if (column > 0)
        out += std::to_string(column) + ":";
    return out + " " + message;
}

std::vector<TypographyFault> FindTypographyFaults(std::string_view text)
{
    std::vector<TypographyFault> found;
    const auto blank = [&](std::size_t at, std::size_t mark, const std::string& what) {
        found.push_back({at, mark,
                         "espace ordinaire " + what + " dans " + modMain::InQuotes(excerpt(text, at)) +
                             " : il faut une espace insécable (U+00A0)"});
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\'') {
            found.push_back({i, i,
                             "apostrophe droite dans " + modMain::InQuotes(excerpt(text, i)) +
                                 " : il faut l’apostrophe typographique ’ (U+2019)"});
            continue;
        }
        if (text[i] != ' ')
            continue;
        const char before = i > 0 ? text[i - 1] : '\0';
        const char after = i + 1 < text.size() ? text[i + 1] : '\0';
        if (after == ';' || after == ':' || after == '!' || after == '?')
            blank(i, i + 1, "avant " + modMain::InQuotes(std::string(1, after)));
        else if (after == kClosingQuote)
            blank(i, i + 1, "avant le guillemet fermant");
        else if (before == kOpeningQuote)
            blank(i, i - 1, "après le guillemet ouvrant");
        else if (after == kNoBreakSpace)
            blank(i, i + 1, "collée à une espace insécable");
        else if (before == kNoBreakSpace)
            blank(i, i - 1, "collée à une espace insécable");
        else if (const auto number = numberBefore(text, i); number && isLetter(after))
            blank(i, *number,
                  "après le nombre " + modMain::InQuotes(modMain::Cp1252ToUtf8(text.substr(*number, i - *number))));
    }
    return found;
}

std::optional<int> SectionCodeOfName(std::string_view name)
{
    constexpr std::string_view kSuffix = ".txt";
    if (name.size() < 3 + 1 + kSuffix.size() || !name.ends_with(kSuffix))
        return std::nullopt;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!digit(name[0]) || !digit(name[1]) || name[2] != '-')
        return std::nullopt;
    const std::string_view slug = name.substr(3, name.size() - 3 - kSuffix.size());
    if (!std::all_of(slug.begin(), slug.end(), isSlugChar) || slug.front() == '-' || slug.back() == '-' ||
        slug.find("--") != std::string_view::npos)
        return std::nullopt;
    return (name[0] - '0') * 10 + (name[1] - '0');
}

CompiledBook CompileBook(std::vector<SourceText> sources)
{
    std::sort(sources.begin(), sources.end(), [](const SourceText& a, const SourceText& b) { return a.name < b.name; });

    CompiledBook result;
    std::map<int, std::vector<std::string>> sections; // ordered by code
    std::map<int, std::string> owner;
    for (const SourceText& source : sources) {
        const auto code = SectionCodeOfName(source.name);
        if (!code) {
            result.faults.push_back({source.name, 1, 0,
                                     "nom de section invalide : " + modMain::InQuotes(source.name) +
                                         " (attendu NN-nom.txt : deux chiffres, un tiret, un nom en minuscules sans "
                                         "accents ni espaces, .txt)"});
            continue;
        }
        if (const auto it = owner.find(*code); it != owner.end()) {
            result.faults.push_back(
                {source.name, 1, 0, "section " + source.name.substr(0, 2) + " déjà fournie par " + it->second});
            continue;
        }
        owner.emplace(*code, source.name);
        try {
            sections.emplace(*code, sectionLines(source.content));
        } catch (const Refusal& refusal) {
            result.faults.push_back({source.name, refusal.line, refusal.column, refusal.message});
        }
    }
    if (!result.ok())
        return result;

    for (const auto& [code, lines] : sections) {
        float lineNo = 0;
        for (const std::string& line : lines)
            result.bytes += modMain::EncodeRecord(static_cast<float>(code), ++lineNo, line);
        result.records += lines.size();
    }
    result.sections = static_cast<int>(sections.size());
    return result;
}

} // namespace xolpa
