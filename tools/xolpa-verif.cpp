// xolpa-verif: checks a working folder of XOLPA (tabas.dat, Xolpa.dir and the
// pictures) for everything the horoscope reading relies on.
//
//   xolpa-verif [DOSSIER]        (the current folder by default)
//
// Prints one French message per fault on stderr and exits 1, or prints a
// one-line summary on stdout and exits 0. Wrong arguments exit 2.
#include "datacheck.h"

#include <iostream>
#include <string>

namespace {

constexpr const char* kUsage = "Usage : xolpa-verif [DOSSIER]\n"
                               "Vérifie que tabas.dat, Xolpa.dir et les images de DOSSIER (par défaut le dossier\n"
                               "courant) conviennent à la lecture des horoscopes.\n";

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << kUsage;
        return 0;
    }
    if (argc > 2) {
        std::cerr << "xolpa-verif : un seul argument, le dossier à vérifier.\n" << kUsage;
        return 2;
    }
    const std::string folder = argc == 2 ? argv[1] : ".";
    const xolpa::DataCheck check = xolpa::CheckData(folder);
    if (!check.ok()) {
        for (const std::string& fault : check.faults)
            std::cerr << fault << '\n';
        std::cerr << "xolpa-verif : " << check.faults.size() << " défaut(s) dans le dossier « " << folder << " ».\n";
        return 1;
    }
    std::cout << check.summary() << '\n';
    return 0;
}
