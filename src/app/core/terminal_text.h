#pragma once

#include <QString>

namespace zd {

// Text from the store or the disk on its way to a terminal: every C0 control
// character (tab and line feed included), DEL and every C1 control character
// becomes U+FFFD, so that no escape sequence reaches the terminal and no text
// can break a line.
QString terminalSafe(const QString& text);

// One field of a tab-separated line: backslash, tab, line feed and carriage
// return written as "\\", "\t", "\n" and "\r"; any other control character
// becomes U+FFFD. The line keeps its columns whatever the text holds.
QString tabSeparatedField(const QString& text);

}  // namespace zd
