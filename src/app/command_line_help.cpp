/*
 * Builds the text printed for a help or version request given as the first argument. The help
 * names the program by its own file name without extension, and shows two candidate INI paths
 * built from that name plus ".Ini": one in the executable's directory, one in the user's INI
 * directory. Any other argument gets no answer, so the caller goes on with its normal start.
 */
#include "command_line_help.h"

#include "platform/os/command_line.h"
#include "store/ini_location.h"
#include "tools/tools.h"

namespace {
QString HelpText() {
  const QString name = FileNameNoExt(ParamStr(0));
  const QString beside = GetExeDir() + name + QStringLiteral(".Ini");
  const QString own = UserIniDirectory() + name + QStringLiteral(".Ini");
  // The placeholders %1, %2 and %3 are filled in that order by arg(name, beside, own).
  return QStringLiteral(
             "Aufruf: %1 [CHECKONLY]\n"
             "Erinnert an fällige Termine und Aufgaben.\n"
             "\n"
             "Ohne Argument zeigt das Programm die fälligen Termine oder das Hauptfenster.\n"
             "\n"
             "  CHECKONLY   Prüfung bei der Anmeldung: ein Fenster erscheint nur, wenn ein\n"
             "              Termin fällig ist. Es zählt nur das erste Argument, in beliebiger\n"
             "              Groß- und Kleinschreibung (auch /checkonly).\n"
             "  -h, --help  zeigt diese Hilfe\n"
             "  --version   zeigt die Version\n"
             "\n"
             "Die Termine stehen in der INI-Datei\n"
             "  %2\n"
             "wenn das Verzeichnis des Programms beschreibbar ist, sonst in\n"
             "  %3\n"
             "Jede Datei öffnet nur ein Programm zugleich; ein zweiter Start holt dessen\n"
             "Fenster nach vorn.\n")
      .arg(name, beside, own);
}
}  // namespace

std::optional<QString> CommandLineAnswer(const QString& firstArgument) {
  // The comparison is exact and case-sensitive, so "--HELP" gets no answer.
  if (firstArgument == QLatin1String("--help") || firstArgument == QLatin1String("-h")) return HelpText();
  // NUDGEL_VERSION must expand to a string literal, because it is joined to the neighbouring
  // literals at compile time.
  if (firstArgument == QLatin1String("--version")) return QStringLiteral("nudgel " NUDGEL_VERSION "\n");
  return std::nullopt;
}
