/*
 * Answers --help, -h and --version with their text. The help names the program by the name this
 * start was called with. It shows both places the INI file can be, beside the executable and in
 * the user's directory, as the paths this start would use.
 */
#include "command_line_help.h"

#include "core/os/process/command_line.h"
#include "core/store/ini_location.h"
#include "core/tools/tools.h"

namespace {
std::string HelpText() {
  const std::string name = FileNameNoExt(ParamStr(0));
  const std::string beside = GetExeDir() + name + ".Ini";
  const std::string own = UserIniDirectory() + name + ".Ini";
  return "Aufruf: " + name +
         " [CHECKONLY]\n"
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
         "  " +
         beside +
         "\n"
         "wenn das Verzeichnis des Programms beschreibbar ist und nicht unter /usr, /opt,\n"
         "/bin oder /sbin liegt, sonst in\n"
         "  " +
         own +
         "\n"
         "Jede Datei öffnet nur ein Programm zugleich; ein zweiter Start holt dessen\n"
         "Fenster nach vorn.\n";
}
}  // namespace

std::optional<std::string> CommandLineAnswer(const std::string& firstArgument) {
  // Only exact, case-sensitive matches count here, unlike CHECKONLY, which the help describes as
  // taken in any case.
  if (firstArgument == "--help" || firstArgument == "-h") return HelpText();
  // NUDGEL_VERSION has to be a string literal, since it is joined to the text at compile time.
  if (firstArgument == "--version") return std::string("nudgel " NUDGEL_VERSION "\n");
  return std::nullopt;
}
