#pragma once
// Where the program's texts and dates meet Qt's: the windows convert here,
// at their edge, and nowhere else. The program keeps its texts in UTF-8
// (std::string) and its dates as TDate; Qt wants QString and QDate.
#include "core/dates/date_time.h"

#include <QDate>
#include <QString>
#include <QStringDecoder>

#include <string>
#include <string_view>

// Every character kept, a leading U+FEFF as well (QString::fromUtf8 would
// take it for a byte-order mark and drop it).
inline QString FromUtf8(std::string_view text) {
  if (!text.starts_with("\xEF\xBB\xBF")) return QString::fromUtf8(text.data(), qsizetype(text.size()));
  QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
  return decode(QByteArrayView(text.data(), qsizetype(text.size())));
}

inline std::string ToUtf8(QStringView text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// A date that is not ok() is Qt's null date, and back.
inline QDate QDateOf(const TDate& date) {
  if (!date.ok()) return {};
  return QDate(int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())));
}

inline TDate DateOf(const QDate& date) {
  if (!date.isValid()) return {};
  return MakeDate(date.year(), date.month(), date.day());
}
