#include "views/splash/splash_controller.h"

#include "core/config.h"
#include "core/globals.h"
#include "core/logger.h"
#include "core/registry.h"
#include "core/ui/dialogs.h"
#include "core/update/update_signature.h"
#include "platform/folder_paths.h"
#include "platform/package_info.h"
#include "platform/plugin_registry.h"
#include "platform/url_opener.h"
#include "services/startup/startup_service.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>

namespace zd {

namespace {

Logger& log() { return getLogger(QStringLiteral("SplashController")); }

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

// GET into memory or into a file; throws on network errors.
QCoro::Task<std::unique_ptr<QNetworkReply>> get(QNetworkAccessManager& network, QNetworkRequest request,
                                                QFile* into = nullptr) {
  std::unique_ptr<QNetworkReply> reply(network.get(request));
  if (into) {
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                     [r = reply.get(), into]() { into->write(r->readAll()); });
  }
  co_await reply.get();
  if (into) into->write(reply->readAll());
  co_return reply;
}

}  // namespace

SplashController::SplashController(Registry& registry, QObject* parent) : QObject(parent), m_registry(registry) {
  exitApplication = [](int status) { QCoreApplication::exit(status); };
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
  if (!m_startService) m_startService = &m_registry.find<StartupService>();
  return *m_startService;
}

QCoro::Task<> SplashController::startupCheck() {
  QPointer<SplashController> self(this);
  setRunning(true);
  const bool ok = co_await startService().startupCheck();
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
  std::string installer;
  SemVer published;
  try {
    QUrl url(config::updateUrl() + manifestPath(platformName()));
    url.setQuery(QString::number(QDateTime::currentMSecsSinceEpoch()));
    QNetworkRequest request(url);
    request.setRawHeader("Cache-Control", "no-cache");
    QNetworkAccessManager network;
    auto reply = co_await get(network, request);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && status == 0) throw UpdateError(reply->errorString().toStdString());
    if (status != 200) {
      log().warning(QStringLiteral("Unable to download updates.json."));
      co_return;
    }
    const QByteArray body = reply->readAll();
    const auto manifest = nlohmann::json::parse(body.constData(), body.constData() + body.size());
    if (!manifest.is_object()) throw UpdateError("the update manifest is not an object");
    if (!manifest.contains("version") || !manifest["version"].is_string()) throw UpdateError("\"version\" is missing");
    if (!manifest.contains("installer") || !manifest["installer"].is_string()) throw UpdateError("\"installer\" is missing");
    const QString versionText = QString::fromStdString(manifest["version"].get<std::string>());
    auto parsed = SemVer::parse(versionText);
    if (!parsed) throw UpdateError("not a version: " + versionText.toStdString());
    published = *parsed;
    installer = manifest["installer"].get<std::string>();
  } catch (const std::exception& e) {
    log().severe(QString::fromUtf8(e.what()));
    co_return;
  }
  if (!self) co_return;
  globals().currentVersion = co_await getAppVersion();
  const SemVer installed = globals().currentVersion;
  log().finest(QStringLiteral("Online version found, v%1. Installed version : v%2.")
                   .arg(published.toString(), installed.toString()));
  if (published > installed) {
    log().finest(QStringLiteral("New version found, asking user for update"));
    const QString installerUrl = QString::fromStdString(installer);
    // A named local: g++ 12 destroys lambda temporaries inside co_await twice.
    std::function<QCoro::Task<>()> install = [self, installerUrl]() -> QCoro::Task<> {
      return self ? self->installUpdate(installerUrl) : []() -> QCoro::Task<> { co_return; }();
    };
    co_await dialogs().showUpdateDialog(std::move(install));
  } else {
    log().finest(QStringLiteral("Current version up to date, starting..."));
  }
}

QCoro::Task<> SplashController::installUpdate(QString installerUrl) {
  log().finest(QStringLiteral("Downloading update package"));
  const QUrl url(installerUrl);
  QString temp = QDir::tempPath();
  if (auto* paths = platform::plugin<platform::FolderPaths>()) temp = paths->temporary();
  QDir().mkpath(temp);
  const QString path = QDir(temp).filePath(packageFileName(url));
  QFile::remove(path);

  QNetworkAccessManager network;
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw UpdateError("cannot write " + path.toStdString());
    auto reply = co_await get(network, QNetworkRequest(url), &file);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
      file.close();
      QFile::remove(path);
      throw UpdateError("the update package could not be downloaded: " + reply->errorString().toStdString());
    }
  }

  // Only a package signed with the publisher's key is ever opened.
  QUrl signatureUrl(installerUrl + QStringLiteral(".sig"));
  auto sigReply = co_await get(network, QNetworkRequest(signatureUrl));
  QString why;
  const int sigStatus = sigReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const bool valid = sigReply->error() == QNetworkReply::NoError && sigStatus == 200 &&
                     verifyUpdateSignature(path, sigReply->readAll(), config::updatePublicKey(), &why);
  if (!valid) {
    QFile::remove(path);
    log().severe(QStringLiteral("Update package rejected: ") +
                 (why.isEmpty() ? QStringLiteral("its signature could not be downloaded") : why));
    co_return;
  }

  log().finest(QStringLiteral("Starting update package"));
  auto* opener = platform::plugin<platform::UrlOpener>();
  if (!opener || !opener->openUrl(QUrl::fromLocalFile(path))) throw UpdateError("the update package could not be opened");
  if (exitApplication) exitApplication(0);
}

}  // namespace zd
