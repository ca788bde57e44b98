// library_upgrade_child FILE N: upgrades FILE and kills itself with SIGKILL after the N-th
// statement of the upgrade (counting from 1), as a power cut or kill -9 would stop the program;
// with N = 0 it never does. Exits 0 when the upgrade ran to its end, 1 otherwise.
#include "library/library_upgrade.h"

#include <cstdlib>
#include <iostream>
#include <string>

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: library_upgrade_child FILE N\n";
        return 2;
    }
    const long killAfter = std::strtol(argv[2], nullptr, 10);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    long statements = 0;
    std::string error;
    const UpgradeResult result = UpgradeLibraryFile(db, error, [&] {
        if (++statements == killAfter)
            ::kill(::getpid(), SIGKILL);
    });
    sqlite3_close(db);
    if (result != UpgradeResult::Upgraded)
        std::cerr << "library_upgrade_child: " << error << '\n';
    return result == UpgradeResult::Upgraded ? 0 : 1;
}
