#pragma once
// The program's command line: the few options it answers, read before anything else starts.

#include <QString>
#include <QStringList>

// What the command line asks for.
struct CommandLine {
    enum class Action {
        Start, // open the window (arguments that are not options are ignored)
        Help,
        Version,
        ExportFavourites,
        ImportFavourites,
        Refuse, // an unknown option, a missing value, or options that do not go together
    };
    Action action = Action::Start;
    // The bookmark file of an export or import.
    QString file;
    // Why the command line is refused, for standard error.
    QString problem;
};

// Reads the arguments (the program's own name first) with the one option parser. Pure: needs no
// application object.
CommandLine ReadCommandLine(const QStringList& arguments);

// The arguments as the program was given them, decoded as Qt decodes them. Any thread.
QStringList ProgramArguments(int argc, char** argv);

// Gives the application object the program's name and version, which also name the user's data
// folder (~/.local/share/tessik). Once the application object exists; UI thread.
void SetProgramIdentity();

// Runs every action but Start, without a window and without the web engine: prints on standard
// output (help, versions, what an export or import did) or standard error (a refusal, a failure)
// and returns the exit code: 0 done, 1 failed, 2 refused command line. UI thread, before any
// application object exists (it makes its own); blocks on disk I/O and, for an import, the site
// address download.
int RunCommand(const CommandLine& command, int argc, char** argv);

// The exit code of a refused command line.
inline constexpr int kUsageExitCode = 2;
