#include "views/splash/splash_controller.h"

#include "core/async.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/logger.h"
#include "core/startup_trace.h"
#include "core/ui/dialogs.h"
#include "core/update/update_package.h"
#include "core/update/update_signature.h"
#include "platform/folder_paths.h"
#include "platform/package_info.h"
#include "platform/plugin_registry.h"
#include "platform/url_opener.h"
#include "services/startup/startup_service.h"

#include "core/json.h"
#include "core/network/http.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace zd {

namespace {

class UpdateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

QString platformName() {
  if (auto* pkg = platform::plugin<platform::PackageInfoProvider>()) return pkg->osName();
  return QStringLiteral("linux");
}

// The package keeps the installer's own file name extension (".deb",
// ".AppImage", ".tar.gz", ...), and only a plain one: the name must stay
// inside the temporary folder.
QString packageFileName(const QUrl& installer) {
  const QFileInfo info(installer.path());
  QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  if (info.completeBaseName().endsWith(QStringLiteral(".tar"))) ext.prepend(QStringLiteral(".tar"));
  static const QRegularExpression safe(QStringLiteral("^(\\.[A-Za-z0-9]{1,12}){1,2}$"));
  if (!safe.match(ext).hasMatch()) ext.clear();
  return QStringLiteral("downloader_update") + ext;
}

}  // namespace

SplashController::SplashController(std::function<StartupService&()> startupService, QObject* parent)
    : BaseController(QStringLiteral("SplashController"), parent), m_findStartService(std::move(startupService)) {
  exitApplication = [](int status) { QCoreApplication::exit(status); };
}

void SplashController::onInit() {
  // The sequence holds the event loop at times: let the first frame out
  // first. The page reaches its window once the root is in place.
  QTimer::singleShot(0, this, [this]() {
    auto started = std::make_shared<bool>(false);
    auto start = [this, started]() {
      if (*started) return;
      *started = true;
      fireAndForget(_runSequence(), QStringLiteral("SplashController.startupCheck"));
    };
    QQuickWindow* shownIn = window();
    if (!shownIn || !shownIn->isVisible()) return start();
    // Frames are swapped on the render thread: a queued single-shot
    // connection to this controller delivers one notification at most and
    // none once the controller is gone.
    connect(shownIn, &QQuickWindow::frameSwapped, this, start, Qt::SingleShotConnection);
    QTimer::singleShot(500, this, start);
  });
}

QCoro::Task<> SplashController::_runSequence() {
  startupMark("startup-sequence-start");
  co_await startupCheck();
  startupMark("startup-sequence-end");
}

QString SplashController::userAgentFor(const QString& version, const QString& os, const QString& osVersion) {
  return QStringLiteral("ZembraDownloader/%1 (%2, %3)").arg(version, os, osVersion);
}

QString SplashController::manifestPath(const QString& os) {
  return QStringLiteral("/downloader/updates/check/%1/updates.json").arg(os);
}

void SplashController::setRunning(bool running) {
  if (m_running == running) return;
  m_running = running;
  Q_EMIT isRunningChanged();
}

StartupService& SplashController::startService() {
  if (!m_startService) m_startService = &m_findStartService();
  return *m_startService;
}

QCoro::Task<> SplashController::startupCheck() {
  QPointer<SplashController> self(this);
  setRunning(true);
  const bool ok = co_await startService().startupCheck();
  startupMark("restore-end");
  if (!self) co_return;
  if (!ok) {
    co_await dialogs().showConnectionError();
    if (self && exitApplication) exitApplication(69);
    co_return;
  }
  co_await checkUpdates();
  if (!self) co_return;
  if (auto* pkg = platform::plugin<platform::PackageInfoProvider>()) {
    globals().userAgent = userAgentFor(pkg->packageInfo().version, pkg->osName(), pkg->osVersion());
  }
  setRunning(false);
  startupMark("go-home");
  if (goHome) goHome();
}

QCoro::Task<SemVer> SplashController::getAppVersion() {
  QString text;
  if (auto* pkg = platform::plugin<platform::PackageInfoProvider>()) text = pkg->packageInfo().version;
  if (auto v = SemVer::parse(text)) co_return *v;
  log().severe(QStringLiteral("Error getting app version: ") +
               (text.isEmpty() ? QStringLiteral("no package information") : QStringLiteral("not a version: ") + text));
  co_return SemVer{1, 0, 0, {}, {}};
}

QCoro::Task<> SplashController::checkUpdates() {
  QPointer<SplashController> self(this);
  const QString origin = config::updateUrl();
  if (origin.trimmed().isEmpty()) {
    log().fine(QStringLiteral("No update address is set: the update check is off"));
    co_return;
  }
  UpdateOffer offer;
  Json manifest;
  try {
    QUrl url(origin + manifestPath(platformName()));
    url.setQuery(QString::number(QDateTime::currentMSecsSinceEpoch()));
    QNetworkRequest request(url);
    request.setRawHeader("Cache-Control", "no-cache");
    const http::Response reply = co_await http::get(request);
    if (!reply.hasStatus()) throw UpdateError(reply.errorString.toStdString());
    if (reply.status != 200) {
      log().warning(QStringLiteral("Unable to download updates.json."));
      co_return;
    }
    manifest = parseJson(reply.body);
    offer = readUpdateManifest(manifest);
  } catch (const std::exception& e) {
    log().severe(QString::fromUtf8(e.what()));
    co_return;
  }
  if (!self) co_return;
  globals().currentVersion = co_await getAppVersion();
  const SemVer installed = globals().currentVersion;
  log().finest(QStringLiteral("Online version found, v%1. Installed version : v%2.")
                   .arg(offer.version.toString(), installed.toString()));
  if (!(offer.version > installed)) {
    log().finest(QStringLiteral("Current version up to date, starting..."));
    co_return;
  }
  // The version is taken only as the publisher signed it, together with the
  // package: an older package cannot come back under a newer number.
  try {
    const QByteArray signature = readUpdateSignature(manifest, offer);
    QString why;
    if (!verifyUpdateStatement(offer.statement, signature, config::updatePublicKey(), &why))
      throw UpdateError(why.toStdString());
  } catch (const std::exception& e) {
    log().severe(QStringLiteral("Update manifest rejected: ") + QString::fromUtf8(e.what()));
    co_return;
  }
  log().finest(QStringLiteral("New version found, asking user for update"));
  // A named local: g++ 12 destroys lambda temporaries inside co_await twice.
  std::function<QCoro::Task<>()> install = [self, offer]() -> QCoro::Task<> {
    return self ? self->installUpdate(offer) : []() -> QCoro::Task<> { co_return; }();
  };
  co_await dialogs().showUpdateDialog(std::move(install));
}

QCoro::Task<> SplashController::installUpdate(UpdateOffer offer) {
  // The dialog may outlive the splash: every step after a wait checks that
  // the controller is still there.
  QPointer<SplashController> self(this);
  const SemVer installed = co_await getAppVersion();
  if (!(offer.version > installed)) {
    log().severe(QStringLiteral("Update package rejected: version %1 is not newer than the installed %2")
                     .arg(offer.version.toString(), installed.toString()));
    co_return;
  }
  log().finest(QStringLiteral("Downloading update package"));
  QString temp = QDir::tempPath();
  if (auto* paths = platform::plugin<platform::FolderPaths>()) temp = paths->temporary();
  UpdatePackage package(temp, packageFileName(QUrl(offer.installer)), offer.statement);
  const bool downloaded = co_await package.download(QUrl(offer.installer));
  if (!self) co_return;
  if (!downloaded) {
    co_await package.discard();
    if (!package.rejected()) throw UpdateError(package.error().toStdString());
    log().severe(QStringLiteral("Update package rejected: ") + package.error());
    co_return;
  }
  log().finest(QStringLiteral("Update package checked"));
  // Opened only while its name still leads to the file that was checked.
  const bool unchanged = co_await package.isUnchanged();
  if (!self) co_return;
  if (!unchanged) {
    co_await package.discard();
    log().severe(QStringLiteral("Update package rejected: ") + package.error());
    co_return;
  }

  log().finest(QStringLiteral("Starting update package"));
  auto* opener = platform::plugin<platform::UrlOpener>();
  if (!opener || !opener->openUrl(QUrl::fromLocalFile(package.path()))) {
    co_await package.discard();
    throw UpdateError("the update package could not be opened");
  }
  package.keep();
  if (exitApplication) exitApplication(0);
}

}  // namespace zd
