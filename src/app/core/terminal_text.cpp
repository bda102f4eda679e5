/*
 * Makes text fit for a terminal by replacing or escaping control characters one UTF-16 unit at a
 * time; surrogates lie outside the tested ranges, so other characters stay whole.
 */
#include "core/terminal_text.h"

namespace zd {

namespace {

constexpr QChar kReplacement(0xFFFD);

bool isControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

QString terminalSafe(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (isControl(c.unicode())) c = kReplacement;
  return out;
}

QString tabSeparatedField(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      // Doubled so that a backslash followed by t in the text stays distinct from an escaped tab.
      case u'\\':
        out += QLatin1String("\\\\");
        break;
      case u'\t':
        out += QLatin1String("\\t");
        break;
      case u'\n':
        out += QLatin1String("\\n");
        break;
      case u'\r':
        out += QLatin1String("\\r");
        break;
      default:
        out += isControl(c.unicode()) ? kReplacement : c;
    }
  }
  return out;
}

}  // namespace zd
