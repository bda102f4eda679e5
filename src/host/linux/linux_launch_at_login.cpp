/*
 * Starts the program at login by keeping one .desktop file in the autostart folder: enable writes
 * it, disable removes it and isEnabled looks for it on disk. setup has to run before enable,
 * because it supplies the path for the Exec line. The enabled state is not kept in memory, so an
 * entry the user deletes by hand counts as disabled at once. Failures come back as a result with a
 * text that says what went wrong.
 */
#include "linux/linux_launch_at_login.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace zd::host {

using platform::LaunchAtLoginResult;

namespace {

LaunchAtLoginResult failed(const QString& why) { return {false, why}; }

// A name on one line: the entry format has no room for line breaks.
QString oneLine(QString text) {
  // A line break in the name would start a new key in the entry. Controls become spaces first,
  // then simplified joins the blanks: "My\r\nApp" gives "My App".
  for (QChar& c : text)
    if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
  return text.simplified();
}

}  // namespace

LinuxLaunchAtLogin::LinuxLaunchAtLogin(QString appId, QString autostartFolder)
    : m_appId(std::move(appId)), m_folder(std::move(autostartFolder)) {}

void LinuxLaunchAtLogin::setup(const QString& appName, const QString& executablePath) {
  m_appName = appName;
  m_executable = executablePath;
}

QString LinuxLaunchAtLogin::folder() const {
  if (!m_folder.isEmpty()) return m_folder;
  // $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute.
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

QString LinuxLaunchAtLogin::entryPath() const {
  return folder() + QLatin1Char('/') + m_appId + QStringLiteral(".desktop");
}

QString LinuxLaunchAtLogin::execArgument(const QString& executablePath) {
  // Inside the quotes ", `, $ and \ take a backslash; then the value's own
  // escaping doubles every backslash; % would start a field code.
  QString quoted;
  // The order of the passes matters. A $ becomes \$ here and \\$ after the doubling below, and a
  // single backslash ends up as four. Doubling first would leave the quoting backslashes single.
  for (const QChar c : executablePath) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\');
    quoted += c;
  }
  quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString LinuxLaunchAtLogin::desktopEntry(const QString& appName, const QString& executablePath, const QString& icon) {
  // One arg call with three values fills the places in a single pass, so a "%1" inside the name or
  // the path stays text. Chained calls would substitute into it.
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=%1\n"
             "Exec=%2\n"
             "Icon=%3\n"
             "Terminal=false\n"
             "X-GNOME-Autostart-enabled=true\n")
      .arg(oneLine(appName), execArgument(executablePath), oneLine(icon));
}

QCoro::Task<LaunchAtLoginResult> LinuxLaunchAtLogin::enable() {
  if (m_executable.isEmpty()) co_return failed(QStringLiteral("The program to start at login is not known"));
  // execArgument does not escape these, and a line break would end the Exec line early, so the
  // path is refused before anything is created.
  for (const QChar c : m_executable) {
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0))
      co_return failed(QStringLiteral("The program's path cannot be written in an autostart entry: ") + m_executable);
  }
  const QString dir = folder();
  if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir())
    co_return failed(QStringLiteral("Cannot create the autostart folder ") + dir);

  QSaveFile file(entryPath());
  if (!file.open(QIODevice::WriteOnly))
    co_return failed(QStringLiteral("Cannot write %1: %2").arg(entryPath(), file.errorString()));
  const QString name = m_appName.isEmpty() ? m_appId : m_appName;
  // QSaveFile remembers a failed write, so the check of commit covers this call too. Until commit
  // succeeds, an earlier entry stays as it was.
  file.write(desktopEntry(name, m_executable, m_appId).toUtf8());
  if (!file.commit()) co_return failed(QStringLiteral("Cannot write %1: %2").arg(entryPath(), file.errorString()));
  co_return LaunchAtLoginResult{true, {}};
}

QCoro::Task<LaunchAtLoginResult> LinuxLaunchAtLogin::disable() {
  const QString path = entryPath();
  const QFileInfo entry(path);
  // exists follows links and is false for a dangling one, hence the second test: such a link is
  // still removed. No entry at all counts as success.
  if (!entry.exists() && !entry.isSymLink()) co_return LaunchAtLoginResult{true, {}};
  QFile file(path);
  if (!file.remove()) co_return failed(QStringLiteral("Cannot remove %1: %2").arg(path, file.errorString()));
  co_return LaunchAtLoginResult{true, {}};
}

bool LinuxLaunchAtLogin::isEnabled() const { return QFileInfo(entryPath()).isFile(); }

}  // namespace zd::host
