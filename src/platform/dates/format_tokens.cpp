#include "format_tokens.h"

#include <optional>

namespace {

std::optional<FormatItem> FieldOf(QChar c) {
  switch (c.toLower().unicode()) {
    case 'd': return FormatItem::Day;
    case 'm': return FormatItem::Month;
    case 'y': return FormatItem::Year;
    case 'h': return FormatItem::Hour;
    case 'n': return FormatItem::Minute;
    case 's': return FormatItem::Second;
    default: return std::nullopt;
  }
}

bool StartsAmPm(QStringView format, qsizetype i) { return format.mid(i, 4).compare(u"ampm", Qt::CaseInsensitive) == 0; }

}  // namespace

FormatToken FormatTokenAt(QStringView format, qsizetype i) {
  if (StartsAmPm(format, i)) return {FormatItem::AmPm, 0, format.mid(i, 4)};
  const QChar c = format.at(i);
  if (const auto field = FieldOf(c)) {
    qsizetype n = 1;
    while (i + n < format.size() && format.at(i + n).toLower() == c.toLower()) ++n;
    const int width = *field == FormatItem::Year ? (n >= 3 ? 4 : int(n)) : (n >= 2 ? 2 : 1);
    return {*field, width, format.mid(i, n)};
  }
  if (c == '/') return {FormatItem::DateSeparator, 0, format.mid(i, 1)};
  if (c == ':') return {FormatItem::TimeSeparator, 0, format.mid(i, 1)};
  qsizetype n = 1;
  while (i + n < format.size()) {
    const QChar next = format.at(i + n);
    if (FieldOf(next) || next == '/' || next == ':' || StartsAmPm(format, i + n)) break;
    ++n;
  }
  return {FormatItem::Literal, 0, format.mid(i, n)};
}
