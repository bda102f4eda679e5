/*
 * Turns launch at login on and off by writing or deleting a property list file named after the
 * bundle id. setup() must supply the executable path before enable() can succeed; disable() and
 * isEnabled() need only the file's path. Nothing here talks to launchd, so a change shows in the
 * file, not in a running agent. Failures come back as a result with a message.
 */
#include "macos/mac_launch_at_login.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace zd::host {

using platform::LaunchAtLoginResult;

namespace {

LaunchAtLoginResult failed(const QString& why) { return {false, why}; }

// XML 1.0 has no way to write most control characters, so a property list
// cannot hold them.
bool writableInXml(const QString& text) {
  // Stricter than XML itself: line feed and carriage return are refused too, and tab is the one
  // control character below 0x20 let through.
  for (const QChar c : text) {
    if (c.unicode() < 0x20 && c != QLatin1Char('\t')) return false;
    if (c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) return false;
  }
  return true;
}

}  // namespace

MacLaunchAtLogin::MacLaunchAtLogin(QString bundleId, QString agentsFolder)
    : m_bundleId(std::move(bundleId)), m_folder(std::move(agentsFolder)) {}

// The agent is named after the bundle, not after the display name.
void MacLaunchAtLogin::setup(const QString&, const QString& executablePath) { m_executable = executablePath; }

QString MacLaunchAtLogin::folder() const {
  if (!m_folder.isEmpty()) return m_folder;
  return QDir::homePath() + QStringLiteral("/Library/LaunchAgents");
}

QString MacLaunchAtLogin::agentPath() const {
  return folder() + QLatin1Char('/') + m_bundleId + QStringLiteral(".plist");
}

// Depends only on its arguments, so the output can be checked without touching the disk. The
// writer escapes markup characters: a path with "A&B" is stored as "A&amp;B".
QByteArray MacLaunchAtLogin::agentPropertyList(const QString& label, const QString& executablePath) {
  QByteArray out;
  QXmlStreamWriter xml(&out);
  xml.setAutoFormatting(true);
  xml.setAutoFormattingIndent(1);
  xml.writeStartDocument();
  xml.writeDTD(
      QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
  xml.writeStartElement(QStringLiteral("plist"));
  xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
  xml.writeStartElement(QStringLiteral("dict"));
  xml.writeTextElement(QStringLiteral("key"), QStringLiteral("Label"));
  xml.writeTextElement(QStringLiteral("string"), label);
  // The program itself, as its only argument: no shell reads the path.
  xml.writeTextElement(QStringLiteral("key"), QStringLiteral("ProgramArguments"));
  xml.writeStartElement(QStringLiteral("array"));
  xml.writeTextElement(QStringLiteral("string"), executablePath);
  xml.writeEndElement();
  xml.writeTextElement(QStringLiteral("key"), QStringLiteral("RunAtLoad"));
  xml.writeEmptyElement(QStringLiteral("true"));
  // Only in the user's graphical session, not for a remote shell login.
  xml.writeTextElement(QStringLiteral("key"), QStringLiteral("LimitLoadToSessionType"));
  xml.writeTextElement(QStringLiteral("string"), QStringLiteral("Aqua"));
  xml.writeTextElement(QStringLiteral("key"), QStringLiteral("ProcessType"));
  xml.writeTextElement(QStringLiteral("string"), QStringLiteral("Interactive"));
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  return out;
}

QCoro::Task<LaunchAtLoginResult> MacLaunchAtLogin::enable() {
  if (m_executable.isEmpty()) co_return failed(QStringLiteral("The program to start at login is not known"));
  // Checked before any folder or file is touched, so a refused path leaves an existing agent as it
  // was.
  if (!writableInXml(m_executable))
    co_return failed(QStringLiteral("The program's path cannot be written in a launch agent: ") + m_executable);
  const QString dir = folder();
  // mkpath() also succeeds when the folder already exists; isDir() then confirms that a folder is
  // really there.
  if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir())
    co_return failed(QStringLiteral("Cannot create the launch agents folder ") + dir);

  // Replaced whole or not at all: launchd never reads half an agent.
  QSaveFile file(agentPath());
  if (!file.open(QIODevice::WriteOnly))
    co_return failed(QStringLiteral("Cannot write %1: %2").arg(agentPath(), file.errorString()));
  // The result of write() needs no check here: QSaveFile remembers a write error, and commit()
  // then fails and leaves the old file in place.
  file.write(agentPropertyList(m_bundleId, m_executable));
  if (!file.commit()) co_return failed(QStringLiteral("Cannot write %1: %2").arg(agentPath(), file.errorString()));
  co_return LaunchAtLoginResult{true, {}};
}

QCoro::Task<LaunchAtLoginResult> MacLaunchAtLogin::disable() {
  const QString path = agentPath();
  const QFileInfo agent(path);
  // exists() follows symbolic links and is false for a dangling one, so isSymLink() is asked as
  // well. With neither there is nothing to remove, which counts as success; otherwise remove()
  // deletes the link itself, not its target.
  if (!agent.exists() && !agent.isSymLink()) co_return LaunchAtLoginResult{true, {}};
  QFile file(path);
  if (!file.remove()) co_return failed(QStringLiteral("Cannot remove %1: %2").arg(path, file.errorString()));
  co_return LaunchAtLoginResult{true, {}};
}

// Tells only that a file is there: its content is not compared with the current executable path.
bool MacLaunchAtLogin::isEnabled() const { return QFileInfo(agentPath()).isFile(); }

}  // namespace zd::host
