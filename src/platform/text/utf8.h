#pragma once
// The program keeps its texts in UTF-8 (as the INI file holds them) and
// hands them to Qt as QString where they are shown or parsed.
#include <QString>

#include <string>
#include <string_view>

inline QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

inline std::string ToUtf8(QStringView text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), std::size_t(bytes.size()));
}
