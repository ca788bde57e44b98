// The program's command line.
#include "shell/command_line.h"

#include "runtime/runtime_settings.h"
#include "shell/favourites_commands.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
// DescribeOptions() declares the options with these constants and ReadCommandLine() asks for them
// with the same ones, so the two cannot disagree on a spelling.
const QString kHelp = u"help"_s;
const QString kVersion = u"version"_s;
const QString kExport = u"export-favourites"_s;
const QString kImport = u"import-favourites"_s;

// The one parser: what it accepts is what the help lists.
void DescribeOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(u"Tessik: a movie box around a video site. Without options it "
                                     "opens its window (a second start brings the running window "
                                     "to the front)."_s);
    // A word after a single dash is read as one long option: "-version" means "--version", not the
    // letters v, e, r and so on bundled together.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption({ { u"h"_s, kHelp }, u"Shows this help and ends."_s });
    parser.addOption({ { u"v"_s, kVersion },
        u"Shows the program's version and its web engine's (Qt WebEngine, the Chromium it is "
        "built on, the Chromium whose security fixes it has), and ends."_s });
    // The value name given last makes the option require a value; without one, parse() fails and
    // the command line is refused.
    parser.addOption({ kExport,
        u"Writes the favourites to <file> as a bookmark file that every browser imports, and "
        "ends."_s,
        u"file"_s });
    parser.addOption({ kImport,
        u"Adds to the favourites the site's film pages that <file> holds, a bookmark file any "
        "browser exports, and that are not favourites yet; says how many it added and "
        "skipped, and ends."_s,
        u"file"_s });
}

// A parser that has parsed nothing is enough: the text comes from the declared options, not from
// the arguments.
QString HelpText()
{
    QCommandLineParser parser;
    DescribeOptions(parser);
    return parser.helpText();
}

QString VersionText()
{
    // One arg() call fills all four places in a single pass, so a "%1" inside a value would not be
    // taken for a place to fill.
    return u"Tessik %1\nQt WebEngine %2 (Chromium %3, with security fixes up to Chromium %4)\n"_s
        .arg(CurrentRuntimeSettings().version, QString::fromLatin1(qWebEngineVersion()),
            QString::fromLatin1(qWebEngineChromiumVersion()),
            QString::fromLatin1(qWebEngineChromiumSecurityPatchVersion()));
}

// Flushes at once, so the text has left the stream's buffer before RunCommand() returns its exit
// code.
void Print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

CommandLine Refused(const QString& problem)
{
    CommandLine command;
    command.action = CommandLine::Action::Refuse;
    command.problem = problem;
    return command;
}
}

QStringList ProgramArguments(int argc, char** argv)
{
    QStringList arguments;
    // Starts at 0 to keep the program's own name in front: QCommandLineParser::parse() skips the
    // first entry, and without the name it would swallow a real option.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

CommandLine ReadCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    DescribeOptions(parser);
    // parse() only reports an error, where process() would print it and end the program itself. An
    // error comes before everything else: "--help" beside an unknown option is refused, not
    // answered.
    if (!parser.parse(arguments))
        return Refused(parser.errorText());
    CommandLine command;
    // Help wins over the version, and both win over the file commands: "--help --export-favourites
    // a.html" shows the help and writes nothing.
    if (parser.isSet(kHelp)) {
        command.action = CommandLine::Action::Help;
        return command;
    }
    if (parser.isSet(kVersion)) {
        command.action = CommandLine::Action::Version;
        return command;
    }
    const bool exporting = parser.isSet(kExport);
    const bool importing = parser.isSet(kImport);
    // Arguments that are not options do not matter here: "tessik a.html" keeps the default action,
    // Start.
    if (!exporting && !importing)
        return command;
    if (exporting && importing)
        return Refused(u"--export-favourites and --import-favourites cannot go together."_s);
    const QString option = exporting ? kExport : kImport;
    // One entry for each time the option was given, so naming two files by repeating it is
    // refused. The option is set, so there is at least one entry, which the constFirst() calls
    // below rely on.
    const QStringList files = parser.values(option);
    if (files.size() > 1)
        return Refused(u"--%1 takes one file."_s.arg(option));
    // Catches a file name with an unquoted space: "--export-favourites my films.html" gives the
    // file "my" and leaves "films.html" over, and is refused rather than writing to "my".
    if (!parser.positionalArguments().isEmpty())
        return Refused(u"Unexpected argument '%1' after --%2."_s.arg(
            parser.positionalArguments().constFirst(), option));
    // The parser accepts an empty value, as in "--export-favourites=", so it has to be caught
    // here.
    if (files.constFirst().isEmpty())
        return Refused(u"--%1 needs a file name."_s.arg(option));
    command.action
        = exporting ? CommandLine::Action::ExportFavourites : CommandLine::Action::ImportFavourites;
    command.file = files.constFirst();
    return command;
}

void SetProgramIdentity()
{
    QCoreApplication::setApplicationName(u"tessik"_s);
    QCoreApplication::setApplicationVersion(CurrentRuntimeSettings().version);
}

int RunCommand(const CommandLine& command, int argc, char** argv)
{
    // Qt Core only: no display is opened and the web engine never starts.
    QCoreApplication application(argc, argv);
    // Has to come before the file commands: the user's library folder is found through the
    // application name, which needs the application object above.
    SetProgramIdentity();
    switch (command.action) {
    // main() handles Start itself and does not call this for it; the case keeps the switch
    // complete.
    case CommandLine::Action::Start:
        return 0;
    case CommandLine::Action::Help:
        Print(stdout, HelpText());
        return 0;
    case CommandLine::Action::Version:
        Print(stdout, VersionText());
        return 0;
    case CommandLine::Action::ExportFavourites:
        return ExportFavouritesCommand(command.file);
    case CommandLine::Action::ImportFavourites:
        return ImportFavouritesCommand(command.file);
    case CommandLine::Action::Refuse:
        Print(stderr, u"tessik: %1\nTry 'tessik --help' for the options.\n"_s.arg(command.problem));
        return kUsageExitCode;
    }
    // Reached only with a value that is none of the enumerators. With no default case, a compiler
    // can warn when a new action is not handled.
    return kUsageExitCode;
}
