#include "linux/linux_plugins.h"

#include "core/config.h"
#include "core/process.h"
#include "core/ui/qml_folder_picker.h"
#include "linux/linux_launch_at_login.h"
#include "linux/single_instance.h"
#include "platform/plugin_registry.h"

#include <QtGui/qwindowdefs.h>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>

#include <QCoroSignal>

namespace zd::host {

using namespace zd::platform;

// --- window size limits ---------------------------------------------------

void LinuxWindowSizeLimits::setMinWindowSize(QSize size) {
  if (m_window) m_window->setMinimumSize(size);
}

void LinuxWindowSizeLimits::setMaxWindowSize(QSize size) {
  if (m_window) m_window->setMaximumSize(size.isEmpty() ? QSize((1 << 24) - 1, (1 << 24) - 1) : size);
}

// --- ffmpeg runner ----------------------------------------------------------

LinuxFfmpegRunner::LinuxFfmpegRunner(QString program) : m_program(std::move(program)) {}

QString LinuxFfmpegRunner::programPath() const {
  if (!m_program.isEmpty()) return m_program;
  const QString fromEnv = qEnvironmentVariable("ZEMBRA_FFMPEG");
  if (!fromEnv.isEmpty()) return fromEnv;
  return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

QCoro::Task<ProcessResult> LinuxFfmpegRunner::execute(QStringList arguments) {
  ProcessResult result;
  const QString program = programPath();
  if (program.isEmpty()) {
    result.errorText = QStringLiteral("ffmpeg was not found on PATH");
    co_return result;
  }
  result = co_await runProcess(program, arguments);
  if (result.crashed) result.errorText = QStringLiteral("ffmpeg crashed");
  co_return result;
}

// --- file chooser -----------------------------------------------------------

// The window's own folder picker (Qt Quick Dialogs).
QCoro::Task<std::optional<QString>> LinuxFileChooser::getDirectoryPath(QString title, QString initialDirectory) {
  QmlFolderPicker* picker = QmlFolderPicker::active();
  if (!picker) co_return std::nullopt;
  co_return co_await picker->pick(std::move(title), std::move(initialDirectory));
}

// --- package information ----------------------------------------------------

PackageInfo LinuxPackageInfo::packageInfo() const {
  PackageInfo info;
  info.appName = QCoreApplication::applicationName();
  info.packageName = QStringLiteral("zembra-downloader");
  info.version = QStringLiteral(ZD_VERSION);
  info.buildNumber = QStringLiteral(ZD_BUILD_NUMBER_TEXT);
  return info;
}

QString LinuxPackageInfo::osName() const { return QStringLiteral("linux"); }
QString LinuxPackageInfo::osVersion() const { return QSysInfo::prettyProductName(); }
QLocale LinuxPackageInfo::systemLocale() const { return QLocale::system(); }
QString LinuxPackageInfo::executablePath() const { return QCoreApplication::applicationFilePath(); }

// --- folder paths -----------------------------------------------------------

QString LinuxFolderPaths::applicationSupport() const {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString LinuxFolderPaths::downloads() const {
  const QString d = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  return d.isEmpty() ? QDir::homePath() + QStringLiteral("/Downloads") : d;
}

QString LinuxFolderPaths::temporary() const { return QDir::tempPath(); }

QList<Volume> LinuxFolderPaths::mountedVolumes() const {
  QList<Volume> volumes;
  for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
    if (!s.isValid() || !s.isReady()) continue;
    volumes.append(Volume{s.rootPath(), s.bytesAvailable(), s.bytesTotal()});
  }
  return volumes;
}

// --- link handler -----------------------------------------------------------

LinuxLinkHandler::LinuxLinkHandler(SingleInstance* instance) : m_instance(instance) {
  if (instance) {
    QObject::connect(instance, &SingleInstance::linkReceived, instance, [this](const QString& url) { deliver(url); });
  }
}

int LinuxLinkHandler::addListener(Listener listener) {
  const int id = m_nextId++;
  m_listeners.emplace(id, std::move(listener));
  const QStringList early = std::exchange(m_early, {});
  for (const QString& url : early) deliver(url);
  return id;
}

void LinuxLinkHandler::removeListener(int id) { m_listeners.erase(id); }

// The scheme is declared by the desktop entry that the run script installs.
void LinuxLinkHandler::registerScheme(const QString&) {}

QString LinuxLinkHandler::unavailableReason() const { return m_instance ? m_instance->listenError() : QString(); }

void LinuxLinkHandler::deliver(const QString& url) {
  if (m_listeners.empty()) {
    m_early.append(url);
    return;
  }
  const auto listeners = m_listeners;
  for (const auto& [id, listener] : listeners) listener(url);
}

// --- screen information -----------------------------------------------------

namespace {
Display toDisplay(const QScreen* s) {
  if (!s) return {};
  return Display{s->geometry(), s->availableGeometry(), s->devicePixelRatio()};
}
}  // namespace

QList<Display> LinuxScreenInfo::displays() const {
  QList<Display> list;
  for (const QScreen* s : QGuiApplication::screens()) list.append(toDisplay(s));
  return list;
}

Display LinuxScreenInfo::primaryDisplay() const { return toDisplay(QGuiApplication::primaryScreen()); }

// --- error reporting, native part -------------------------------------------

QMap<QString, QString> LinuxErrorReportingNative::deviceContext() const {
  return {
      {QStringLiteral("os.name"), QSysInfo::productType()},
      {QStringLiteral("os.version"), QSysInfo::productVersion()},
      {QStringLiteral("os.kernel_version"), QSysInfo::kernelVersion()},
      {QStringLiteral("device.arch"), QSysInfo::currentCpuArchitecture()},
      {QStringLiteral("culture.locale"), QLocale::system().name()},
  };
}

// --- preferences ------------------------------------------------------------

LinuxPreferences::LinuxPreferences() : m_settings(new QSettings()) {}
LinuxPreferences::~LinuxPreferences() { delete m_settings; }

std::optional<QString> LinuxPreferences::value(const QString& key) const {
  if (!m_settings->contains(key)) return std::nullopt;
  return m_settings->value(key).toString();
}

void LinuxPreferences::setValue(const QString& key, const QString& value) { m_settings->setValue(key, value); }
void LinuxPreferences::remove(const QString& key) { m_settings->remove(key); }

// --- URL opener -------------------------------------------------------------

bool LinuxUrlOpener::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool LinuxUrlOpener::openFolder(const QString& path) {
  if (!QDir(path).exists()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// --- registration -----------------------------------------------------------

void registerLinuxPlugins(QWindow* window, SingleInstance* instance) {
  auto& registry = PluginRegistry::instance();
  // The order is fixed: the same on every platform.
  if (window) registry.registerPlugin(std::make_shared<LinuxWindowSizeLimits>(window));
  registry.registerPlugin(std::make_shared<LinuxFfmpegRunner>());
  registry.registerPlugin(std::make_shared<LinuxFileChooser>());
  registry.registerPlugin(std::make_shared<LinuxPackageInfo>());
  registry.registerPlugin(std::make_shared<LinuxFolderPaths>());
  registry.registerPlugin(std::make_shared<LinuxLinkHandler>(instance));
  registry.registerPlugin(std::make_shared<LinuxScreenInfo>());
  registry.registerPlugin(std::make_shared<LinuxErrorReportingNative>());
  registry.registerPlugin(std::make_shared<LinuxPreferences>());
  registry.registerPlugin(std::make_shared<LinuxSystemColors>());
  registry.registerPlugin(std::make_shared<LinuxUrlOpener>());
  if (window) registry.registerPlugin(std::make_shared<LinuxWindowManager>(window));
  // Beside the twelve: the login-item service.
  registry.registerPlugin(std::make_shared<LinuxLaunchAtLogin>(config::appId()));
  if (window && instance) {
    QObject::connect(instance, &SingleInstance::activationRequested, window, [window]() {
      window->show();
      window->raise();
      window->requestActivate();
    });
  }
}

}  // namespace zd::host
