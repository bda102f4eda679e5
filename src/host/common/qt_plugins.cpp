/*
 * Answers the platform interfaces with Qt's own classes. Much of it is a direct query to Qt with
 * nothing cached. The link handler is the part with a flow of its own: links come in from
 * file-open events or from direct calls, meet in deliver(), and go to the listeners or wait for
 * the first one. The ffmpeg runner looks its program up again for each run and reports a failure
 * in the result's errorText.
 */
#include "common/qt_plugins.h"

#include "core/process.h"
#include "core/ui/qml_folder_picker.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileOpenEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>

namespace zd::host {

using namespace zd::platform;

// --- window size limits ---------------------------------------------------

void QtWindowSizeLimits::setMinWindowSize(QSize size) {
  // m_window is a QPointer: once the window is destroyed it reads null and both setters do
  // nothing.
  if (m_window) m_window->setMinimumSize(size);
}

void QtWindowSizeLimits::setMaxWindowSize(QSize size) {
  // An empty size lifts the limit by setting 16777215 a side, Qt's own default maximum. QSize
  // counts as empty when either side is 0 or less, so 800 x 0 lifts both limits, not just the
  // height.
  if (m_window) m_window->setMaximumSize(size.isEmpty() ? QSize((1 << 24) - 1, (1 << 24) - 1) : size);
}

// --- ffmpeg runner ----------------------------------------------------------

QtFfmpegRunner::QtFfmpegRunner(QString program) : m_program(std::move(program)) {}

QString QtFfmpegRunner::programPath() const {
  // The first non-empty source wins: the constructor's program, then ZEMBRA_FFMPEG, then a search
  // of PATH. The first two are returned as given. An empty result means nothing was found, which
  // execute() relies on.
  if (!m_program.isEmpty()) return m_program;
  const QString fromEnv = qEnvironmentVariable("ZEMBRA_FFMPEG");
  if (!fromEnv.isEmpty()) return fromEnv;
  return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

QCoro::Task<ProcessResult> QtFfmpegRunner::execute(QStringList arguments,
                                                   std::optional<std::chrono::milliseconds> timeLimit) {
  ProcessResult result;
  const QString program = programPath();
  if (program.isEmpty()) {
    result.errorText = QStringLiteral("ffmpeg was not found on PATH");
    co_return result;
  }
  ProcessOptions options;
  options.timeLimit = timeLimit;
  result = co_await runProcess(program, arguments, std::move(options));
  // A run that hit its time limit keeps the errorText from runProcess, so that it is not reported
  // as a crash.
  if (result.crashed && !result.timedOut) result.errorText = QStringLiteral("ffmpeg crashed");
  co_return result;
}

// --- file chooser -----------------------------------------------------------

// The window's own folder picker (Qt Quick Dialogs).
QCoro::Task<std::optional<QString>> QtFileChooser::getDirectoryPath(QString title, QString initialDirectory) {
  QmlFolderPicker* picker = QmlFolderPicker::active();
  // With no active picker there is nothing to show: the caller gets nullopt at once.
  if (!picker) co_return std::nullopt;
  co_return co_await picker->pick(std::move(title), std::move(initialDirectory));
}

// --- package information ----------------------------------------------------

PackageInfo QtPackageInfo::packageInfo() const {
  PackageInfo info;
  info.appName = QCoreApplication::applicationName();
  info.packageName = QStringLiteral("zembra-downloader");
  info.version = QStringLiteral(ZD_VERSION);
  info.buildNumber = QStringLiteral(ZD_BUILD_NUMBER_TEXT);
  return info;
}

// The name the store and the update server know the platform by.
QString QtPackageInfo::osName() const {
#ifdef Q_OS_MACOS
  return QStringLiteral("macos");
#else
  // Any platform other than macOS gets this name.
  return QStringLiteral("linux");
#endif
}

// A display name with the version in it, not the bare version number that deviceContext() gives.
QString QtPackageInfo::osVersion() const { return QSysInfo::prettyProductName(); }
QLocale QtPackageInfo::systemLocale() const { return QLocale::system(); }
QString QtPackageInfo::executablePath() const { return QCoreApplication::applicationFilePath(); }

// --- folder paths -----------------------------------------------------------

QString QtFolderPaths::applicationSupport() const {
  // This path contains the organization and application names, so they must be set before the
  // first call.
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString QtFolderPaths::downloads() const {
  const QString d = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  return d.isEmpty() ? QDir::homePath() + QStringLiteral("/Downloads") : d;
}

QString QtFolderPaths::temporary() const { return QDir::tempPath(); }

QList<Volume> QtFolderPaths::mountedVolumes() const {
  QList<Volume> volumes;
  for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
    if (!s.isValid() || !s.isReady()) continue;
    // bytesAvailable() is what the current user may still write, which can be less than the free
    // space on the volume.
    volumes.append(Volume{s.rootPath(), s.bytesAvailable(), s.bytesTotal()});
  }
  return volumes;
}

// --- link handler -----------------------------------------------------------

QtLinkHandler::QtLinkHandler(QString scheme, QObject* parent) : QObject(parent), m_scheme(std::move(scheme)) {
  // The application object must already exist here: without it no filter is installed, and links
  // arrive only through direct deliver() calls.
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

int QtLinkHandler::addListener(Listener listener) {
  const int id = m_nextId++;
  m_listeners.emplace(id, std::move(listener));
  // m_early is emptied before the replay, so a listener added from inside a callback does not get
  // the same links twice. The new listener is already in the map, so deliver() calls it instead of
  // queueing the link again.
  const QStringList early = std::exchange(m_early, {});
  for (const QString& url : early) deliver(url);
  return id;
}

void QtLinkHandler::removeListener(int id) { m_listeners.erase(id); }

void QtLinkHandler::registerScheme(const QString&) {}

void QtLinkHandler::deliver(const QString& url) {
  if (m_listeners.empty()) {
    m_early.append(url);
    return;
  }
  // Loops over a copy, because a listener may add or remove listeners while it runs. One removed
  // during the round still gets this link.
  const auto listeners = m_listeners;
  for (const auto& [id, listener] : listeners) listener(url);
}

// The system passes the link already escaped: decoding it here would hand on
// other text than a launch argument of the same link carries.
QString QtLinkHandler::linkText(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }

// False lets the event go on to its usual handling; true, returned only for a link with our
// scheme, ends it here.
bool QtLinkHandler::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::FileOpen || watched != QCoreApplication::instance()) return false;
  const QUrl url = static_cast<QFileOpenEvent*>(event)->url();
  // A document opened with the application is not a link of ours.
  if (url.scheme().compare(m_scheme, Qt::CaseInsensitive) != 0) return false;
  deliver(linkText(url));
  return true;
}

// --- screen information -----------------------------------------------------

namespace {
Display toDisplay(const QScreen* s) {
  // Qt has no primary screen when none is connected; the caller then gets a default Display.
  if (!s) return {};
  return Display{s->geometry(), s->availableGeometry(), s->devicePixelRatio()};
}
}  // namespace

QList<Display> QtScreenInfo::displays() const {
  QList<Display> list;
  for (const QScreen* s : QGuiApplication::screens()) list.append(toDisplay(s));
  return list;
}

Display QtScreenInfo::primaryDisplay() const { return toDisplay(QGuiApplication::primaryScreen()); }

// --- error reporting, native part -------------------------------------------

QMap<QString, QString> QtErrorReportingNative::deviceContext() const {
  return {
      {QStringLiteral("os.name"), QSysInfo::productType()},
      {QStringLiteral("os.version"), QSysInfo::productVersion()},
      {QStringLiteral("os.kernel_version"), QSysInfo::kernelVersion()},
      {QStringLiteral("device.arch"), QSysInfo::currentCpuArchitecture()},
      {QStringLiteral("culture.locale"), QLocale::system().name()},
  };
}

// --- preferences ------------------------------------------------------------

QtPreferences::QtPreferences() : m_settings(new QSettings()) {}
// Destroying the QSettings also writes out changes still pending.
QtPreferences::~QtPreferences() { delete m_settings; }

std::optional<QString> QtPreferences::value(const QString& key) const {
  // Tells a key that was never stored, nullopt, from one stored with an empty text.
  if (!m_settings->contains(key)) return std::nullopt;
  return m_settings->value(key).toString();
}

void QtPreferences::setValue(const QString& key, const QString& value) { m_settings->setValue(key, value); }
void QtPreferences::remove(const QString& key) { m_settings->remove(key); }

// --- URL opener -------------------------------------------------------------

bool QtUrlOpener::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool QtUrlOpener::openFolder(const QString& path) {
  if (!QDir(path).exists()) return false;
  // fromLocalFile() keeps a # in a folder's name as part of the path, where parsing the text as a
  // URL would start a fragment.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace zd::host
