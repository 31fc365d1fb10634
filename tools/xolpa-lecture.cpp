// xolpa-lecture: reads one horoscope from the command line, for people who keep
// the data and for scripts. Run it in a folder that holds tabas.dat and
// Xolpa.dir; it prints the report (UTF-8, CR LF line ends) or, with --image,
// the name of the period's picture.
#include "modMain.h"
#include "platform.h"
#include "textutil.h"
#include "workfolder.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = "Usage : xolpa-lecture [--image | --tonalli] JOUR MOIS ANNEE\n"
                               "Lit l'horoscope de la date de naissance JOUR (1 à 31), MOIS (1 à 12), ANNEE (quatre\n"
                               "chiffres, de 1890 à 9999) avec tabas.dat et Xolpa.dir du dossier courant, et écrit\n"
                               "le texte du rapport (UTF-8). Avec --image, écrit le nom de l'image de la période.\n"
                               "Avec --tonalli, écrit trois lignes : le jour, la treizaine et l'année, chacun par son\n"
                               "nombre, son nom nahuatl et son nom français.\n";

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

} // namespace

int main(int argc, char** argv)
{
    modMain::platform::RemoveReportOnSignals(); // Ctrl-C leaves no texte.txt behind
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--help") {
        std::cout << kUsage;
        return 0;
    }
    const bool image = !args.empty() && args[0] == "--image";
    const bool tonalli = !args.empty() && args[0] == "--tonalli";
    if (image || tonalli)
        args.erase(args.begin());
    if (args.size() != 3)
        return fail("il faut trois arguments, JOUR MOIS ANNEE.\n" + std::string(kUsage), 2);

    const auto day = wholeNumber(args[0], 1, 31);
    if (!day)
        return fail("jour " + modMain::InQuotes(args[0]) + " invalide : un nombre de 1 à 31 est attendu.", 2);
    const auto month = wholeNumber(args[1], 1, 12);
    if (!month)
        return fail("mois " + modMain::InQuotes(args[1]) + " invalide : un nombre de 1 à 12 est attendu.", 2);
    if (args[2].size() != 4 || !modMain::YearAccepted(args[2]))
        return fail("Année " + modMain::InQuotes(args[2]) +
                        " non traitée : une année de 1890 à 9999, en quatre chiffres, est attendue.",
                    2);

    try {
        modMain::Horoscope result;
        modMain::EnterInstalledWorkFolder();
        modMain::Main([&] { result = modMain::ReadHoroscope(*day, *month, args[2]); });
        if (tonalli && (!result.tonalli.day || !result.tonalli.trecena || !result.tonalli.yearBearer))
            return fail("la table des années ne suit pas le compte de 260 jours : le jour de cette date n'est pas "
                        "connu.");
        const std::string out = image ? result.picture + "\n" : tonalli ? tonalliLines(result.tonalli) : result.report;
        std::fwrite(out.data(), 1, out.size(), stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            return fail(std::string("impossible d'écrire ") + (image ? "le nom de l'image" : "le rapport") +
                        " sur la sortie standard (disque plein ou sortie fermée ?).");
        return 0;
    } catch (const modMain::EngineError& error) {
        return fail(error.what());
    }
}
