// xolpa-lecture: reads one horoscope from the command line, for people who keep
// the data and for scripts. From its build it works in the current folder,
// which holds tabas.dat and Xolpa.dir; installed, it finds its data beside
// itself (workfolder.h). It prints the report (UTF-8, LF line ends; control
// characters escaped on a terminal), or, with --image, the name of the
// period's picture, or, with --tonalli, the three signs of the date.
#include "modMain.h"
#include "platform.h"
#include "textutil.h"
#include "workfolder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

// What the call asks for.
enum class Action { Report, Image, Tonalli, Help, Version };

// The options, as --help lists them. An option that chooses what the tool
// prints is a row here and a branch where main() prints; at most one such
// option is taken per call.
struct Option {
    const char* shortName; // or nullptr
    const char* longName;
    Action action;
    const char* help;
};

constexpr Option kOptions[] = {
    {nullptr, "--image", Action::Image, "écrit le nom de l'image du signe de la treizaine au lieu du rapport"},
    {nullptr, "--tonalli", Action::Tonalli,
     "écrit au lieu du rapport trois lignes : le jour, la treizaine et l'année, chacun par\n"
     "                    son nombre, son nom nahuatl et son nom français"},
    {"-h", "--help", Action::Help, "affiche cette aide et s'arrête"},
    {nullptr, "--version", Action::Version, "affiche la version et s'arrête"},
};

constexpr const char* kSynopsis = "Usage : xolpa-lecture [OPTION] JOUR MOIS ANNEE\n";

// The three lines of --tonalli: "jour 4 Ocelotl (Jaguar)", then the trecena by
// its first day, then the year by its number and bearer.
std::string tonalliLines(const modMain::Tonalli& tonalli)
{
    const auto line = [](const char* what, int number, int sign) {
        return std::string(what) + " " + std::to_string(number) + " " + modMain::SignNahuatl(sign) + " (" +
               modMain::SignFrench(sign) + ")\n";
    };
    return line("jour", tonalli.day->number, tonalli.day->sign) +
           line("treizaine", tonalli.trecena->number, tonalli.trecena->sign) +
           line("année", tonalli.yearNumber, tonalli.yearBearer);
}

std::string optionsHelp()
{
    std::string text = "Options :\n";
    for (const Option& option : kOptions) {
        std::string names = option.shortName ? std::string(option.shortName) + ", " + option.longName
                                             : std::string("    ") + option.longName;
        names.resize(std::max<std::size_t>(names.size() + 2, 18), ' ');
        text += "  " + names + option.help + "\n";
    }
    return text;
}

// Where the data is read and the report file written, as this very binary
// finds them.
std::string dataPlace()
{
    const std::string self = modMain::platform::RunningBinary();
    const auto data = self.empty() ? std::nullopt : modMain::InstalledDataFolder(self);
    if (!data)
        return "Lancé depuis sa construction, il lit tabas.dat et Xolpa.dir dans le dossier courant,\n"
               "où il écrit texte.txt le temps d'une lecture.\n";
    std::string work;
    try {
        work = modMain::UserWorkFolder().string();
    } catch (const modMain::EngineError&) {
        work = "$XDG_RUNTIME_DIR/xolpa";
    }
    return "Installé, il lit ses données dans " + data->string() +
           ",\n"
           "et écrit texte.txt le temps d'une lecture dans son dossier privé " +
           work +
           ",\n"
           "jamais dans le dossier courant.\n";
}

std::string help()
{
    return std::string(kSynopsis) +
           "Lit l'horoscope de la date de naissance JOUR (1 à 31), MOIS (1 à 12), ANNEE (quatre\n"
           "chiffres, de 1890 à 9999) et écrit le texte du rapport (UTF-8).\n"
           "\n" +
           optionsHelp() + "\n" + dataPlace();
}

std::string version()
{
    return "xolpa-lecture (XOLPA) " XOLPA_VERSION "\n"
           "Copyright © 2026 L’équipe XOLPA.\n"
           "Licence GPL-3.0-or-later : GNU GPL version 3 ou ultérieure <https://www.gnu.org/licenses/gpl-3.0.html>.\n"
           "Ce programme est un logiciel libre : vous pouvez le modifier et le redistribuer.\n"
           "Il n’est accompagné d’aucune garantie, dans les limites permises par la loi.\n";
}

std::optional<int> wholeNumber(const std::string& text, int low, int high)
{
    const auto value = modMain::StrictNumber(text);
    if (!value || *value != std::floor(*value) || *value < low || *value > high)
        return std::nullopt;
    return static_cast<int>(*value);
}

int fail(const std::string& message, int status = 1)
{
    std::cerr << "xolpa-lecture : " << message << '\n';
    return status;
}

int usageError(const std::string& message)
{
    return fail(message + "\n" + kSynopsis + "Essayez « xolpa-lecture --help » pour en savoir plus.", 2);
}

// An argument that names an option rather than a value: "-x" or "--xyz", but
// not "-5", which is a (refused) number.
bool looksLikeOption(std::string_view arg)
{
    return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9') && arg[1] != '.';
}

const Option* findOption(std::string_view arg)
{
    for (const Option& option : kOptions)
        if (arg == option.longName || (option.shortName && arg == option.shortName))
            return &option;
    return nullptr;
}

// The report as a Unix tool prints it: LF line ends, and on a terminal no
// control character that the terminal would act upon.
std::string forStandardOutput(std::string text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return isatty(STDOUT_FILENO) ? modMain::WithControlsEscaped(out) : out;
}

} // namespace

int main(int argc, char** argv)
{
    modMain::platform::RemoveReportOnSignals(); // Ctrl-C leaves no texte.txt behind
    // Help and version win over anything else asked; otherwise at most one
    // option chooses what is printed.
    bool helpAsked = false;
    bool versionAsked = false;
    const Option* chosen = nullptr;
    std::vector<std::string> values;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const Option* option = nullptr;
        if (optionsEnd || !looksLikeOption(arg))
            values.push_back(arg);
        else if (arg == "--")
            optionsEnd = true;
        else if (!(option = findOption(arg)))
            return usageError("option inconnue " + modMain::InQuotes(arg) + ".");
        else if (option->action == Action::Help)
            helpAsked = true;
        else if (option->action == Action::Version)
            versionAsked = true;
        else if (chosen && chosen->action != option->action)
            return usageError("les options " + modMain::InQuotes(chosen->longName) + " et " +
                              modMain::InQuotes(option->longName) + " s'excluent.");
        else
            chosen = option;
    }
    if (helpAsked) {
        std::cout << help();
        return 0;
    }
    if (versionAsked) {
        std::cout << version();
        return 0;
    }
    const Action action = chosen ? chosen->action : Action::Report;
    if (values.size() != 3)
        return usageError("il faut trois arguments, JOUR MOIS ANNEE.");

    const auto day = wholeNumber(values[0], 1, 31);
    if (!day)
        return fail("jour " + modMain::InQuotes(values[0]) + " invalide : un nombre de 1 à 31 est attendu.", 2);
    const auto month = wholeNumber(values[1], 1, 12);
    if (!month)
        return fail("mois " + modMain::InQuotes(values[1]) + " invalide : un nombre de 1 à 12 est attendu.", 2);
    if (values[2].size() != 4 || !modMain::YearAccepted(values[2]))
        return fail("Année " + modMain::InQuotes(values[2]) +
                        " non traitée : une année de 1890 à 9999, en quatre chiffres, est attendue.",
                    2);

    const bool image = action == Action::Image;
    const bool tonalli = action == Action::Tonalli;
    try {
        modMain::Horoscope result;
        modMain::EnterInstalledWorkFolder();
        modMain::Main([&] { result = modMain::ReadHoroscope(*day, *month, values[2]); });
        if (tonalli && (!result.tonalli.day || !result.tonalli.trecena || !result.tonalli.yearBearer))
            return fail("la table des années ne suit pas le compte de 260 jours : le jour de cette date n'est pas "
                        "connu.");
        const std::string out = forStandardOutput(image     ? result.picture + "\n"
                                                  : tonalli ? tonalliLines(result.tonalli)
                                                            : result.report);
        std::fwrite(out.data(), 1, out.size(), stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            return fail(std::string("impossible d'écrire ") + (image ? "le nom de l'image" : "le rapport") +
                        " sur la sortie standard (disque plein ou sortie fermée ?).");
        return 0;
    } catch (const modMain::EngineError& error) {
        return fail(error.what());
    }
}
