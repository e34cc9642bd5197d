#pragma once
// The program keeps its texts in UTF-8 (as the INI file holds them) and
// hands them to Qt as QString where they are shown or parsed.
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
