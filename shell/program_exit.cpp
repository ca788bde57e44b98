#include "shell/program_exit.h"

#include "shell/globals.h"
#include "shell/single_instance.h"
#include "ui/ui_thread.h"

#include <cstdio>

#include <unistd.h>

void EndProgram()
{
    SetUiShuttingDown();
    ReleaseGlobals();
    ReleaseInstanceName();
    std::fflush(nullptr);
    // Not exit(): static destructors would run while abandoned workers may still use them.
    _exit(0);
}
