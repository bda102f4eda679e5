// The autostart entry written for launch at login: for any program path the
// program accepts (no line break, no NUL), the entry has its seven lines and
// its Exec line, read as the desktop entry format says (the value's escapes,
// then the quoting of the argument, then "%%"), gives back exactly that path
// as the one argument, whatever the path holds (quotes, $, `, \, %, spaces).
//
// Input: the program's path (UTF-8, or UTF-16 after a 0x01 byte), a 0 byte,
// the application's name.

#include "fuzz_support.h"

#include "linux/linux_launch_at_login.h"

#include <QStringList>

using namespace zd;
using zd::fuzz::shown;

namespace {

// The value of a string key with its escapes resolved; nothing on an escape
// that the format does not have.
std::optional<QString> unescapeValue(const QString& value) {
  QString out;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] != QLatin1Char('\\')) {
      out += value[i];
      continue;
    }
    if (++i == value.size()) return std::nullopt;
    switch (value[i].unicode()) {
      case 's':
        out += QLatin1Char(' ');
        break;
      case 'n':
        out += QLatin1Char('\n');
        break;
      case 't':
        out += QLatin1Char('\t');
        break;
      case 'r':
        out += QLatin1Char('\r');
        break;
      case '\\':
        out += QLatin1Char('\\');
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

// The arguments of an Exec value (escapes already resolved); nothing when it
// is malformed or holds a field code.
std::optional<QStringList> execArguments(const QString& exec) {
  QStringList args;
  qsizetype i = 0;
  while (i < exec.size()) {
    if (exec[i] == QLatin1Char(' ')) {
      ++i;
      continue;
    }
    QString arg;
    if (exec[i] == QLatin1Char('"')) {
      ++i;
      while (true) {
        if (i == exec.size()) return std::nullopt;
        const QChar c = exec[i++];
        if (c == QLatin1Char('"')) break;
        if (c == QLatin1Char('\\')) {
          if (i == exec.size() || !QStringLiteral("\"`$\\").contains(exec[i])) return std::nullopt;
          arg += exec[i++];
        } else if (c == QLatin1Char('`') || c == QLatin1Char('$')) {
          return std::nullopt;  // reserved inside quotes unless escaped
        } else {
          arg += c;
        }
      }
      if (i < exec.size() && exec[i] != QLatin1Char(' ')) return std::nullopt;
    } else {
      while (i < exec.size() && exec[i] != QLatin1Char(' ')) {
        if (QStringLiteral("\t\n\"'\\><~|&;$*?#()`").contains(exec[i])) return std::nullopt;
        arg += exec[i++];
      }
    }
    // Field codes: "%%" is a percent sign, any other "%" a code.
    QString expanded;
    for (qsizetype k = 0; k < arg.size(); ++k) {
      if (arg[k] == QLatin1Char('%')) {
        if (k + 1 == arg.size() || arg[k + 1] != QLatin1Char('%')) return std::nullopt;
        ++k;
      }
      expanded += arg[k];
    }
    args << expanded;
  }
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Bytes in(data, size);
  const QString path = in.qtext();
  const QString name = in.qtext();
  // The program refuses to write an entry for these paths.
  if (path.isEmpty() || path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')) || path.contains(QChar(0)))
    return 0;

  // Written as UTF-8: compare in the form that reaches the file.
  const QString entry =
      QString::fromUtf8(host::LinuxLaunchAtLogin::desktopEntry(name.isEmpty() ? QStringLiteral("App") : name, path,
                                                               QStringLiteral("com.zembra.Downloader"))
                            .toUtf8());
  const QString expected = QString::fromUtf8(path.toUtf8());
  QStringList lines = entry.split(QLatin1Char('\n'));
  FUZZ_CHECK(lines.size() == 8 && lines.last().isEmpty(), "path %s: the entry has %d lines", shown(path).c_str(),
             int(lines.size()));
  FUZZ_CHECK(lines[0] == QLatin1String("[Desktop Entry]"), "path %s: the entry does not start with its group",
             shown(path).c_str());
  QStringList execLines;
  for (const QString& line : lines)
    if (line.startsWith(QLatin1String("Exec="))) execLines << line;
  FUZZ_CHECK(execLines.size() == 1, "path %s: %d Exec lines", shown(path).c_str(), int(execLines.size()));

  const std::optional<QString> exec = unescapeValue(execLines.first().mid(5));
  FUZZ_CHECK(exec.has_value(), "path %s: Exec value %s has an invalid escape", shown(path).c_str(),
             shown(execLines.first()).c_str());
  const std::optional<QStringList> args = execArguments(*exec);
  FUZZ_CHECK(args.has_value(), "path %s: Exec value %s cannot be read", shown(path).c_str(), shown(*exec).c_str());
  FUZZ_CHECK(args->size() == 1 && args->first() == expected, "path %s: Exec %s gives %d arguments, first %s",
             shown(path).c_str(), shown(*exec).c_str(), int(args->size()),
             args->isEmpty() ? "none" : shown(args->first()).c_str());
  return 0;
}
