/*
 * Checks the program's own UTF-8 encoders against Qt's QString::toStdString. ToUtf8 returns a
 * string, and EncodeUtf8To writes into a caller's buffer and returns the end of what it wrote.
 */
#include "platform/ini/text_encoding.h"

#include <gtest/gtest.h>

namespace {

// The program's own UTF-8 encoder gives what Qt's does, for every kind of text.
TEST(TextEncoding, Utf8AsQtWritesIt) {
  const QString texts[] = {
      QString(),
      QStringLiteral("Zahnarzt"),
      QStringLiteral("Grüße, Öl & Äpfel für Jürgen"),
      QStringLiteral("line\r\nbreak\ttab"),
      QString::fromUtf8("€ ✓ \xF0\x9F\x98\x80 (a pair of surrogates)"),
      QString(QChar(0xD800)) + QStringLiteral("x"),  // a lone surrogate
      QString(100000, QChar(0xFC)),
      QStringLiteral("ASCII for more than sixteen characters, then ü"),
  };
  for (const QString& text : texts) {
    EXPECT_EQ(ToUtf8(text), text.toStdString()) << text.size() << " characters";
    // Three bytes per UTF-16 unit is always enough: a surrogate pair is two units and four bytes.
    std::string buffer(3 * std::size_t(text.size()), '\0');
    buffer.resize(std::size_t(EncodeUtf8To(buffer.data(), text) - buffer.data()));
    EXPECT_EQ(buffer, text.toStdString()) << text.size() << " characters";
  }
}

TEST(TextEncoding, LineBreaksBecomeBlanksOnRequest) {
  const QString text = QStringLiteral("eins\rzwei\nGrüße\r\nvier and a long ASCII tail\n");
  std::string buffer(3 * std::size_t(text.size()), '\0');
  // With true, each CR and each LF becomes one blank, so "\r\n" becomes two blanks.
  buffer.resize(std::size_t(EncodeUtf8To(buffer.data(), text, true) - buffer.data()));
  EXPECT_EQ(buffer, "eins zwei Grüße  vier and a long ASCII tail ");
}

}  // namespace
