/*
 * Looks online for a newer version, offers it in a dialog and, once the user agrees, downloads the
 * package, opens it and ends the application. checkUpdates reads the manifest, compares versions
 * and verifies the signature before the dialog appears; the dialog's callback carries the same
 * offer into installUpdate, which leaves the handling of the file to UpdatePackage. A failed check
 * is logged and ends quietly. installUpdate logs a rejected package too, but throws when the
 * download or the opening fails.
 */
#include "services/update/update_check.h"

#include "core/async.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/json.h"
#include "core/logger.h"
#include "core/network/http.h"
#include "core/ui/dialogs.h"
#include "core/update/update_package.h"
#include "platform/folder_paths.h"
#include "platform/package_info.h"
#include "platform/plugin_registry.h"
#include "platform/url_opener.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>

#include <stdexcept>

namespace zd {

namespace {

// Carries the text of a failure. checkUpdates catches and logs it, while installUpdate lets it out
// to whoever awaits the dialog's callback.
class UpdateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The check belongs to the start-up sequence and logs under its name.
Logger& log() { return getLogger(QStringLiteral("SplashController")); }

// The name becomes a part of the manifest's path, so it decides which system's updates are looked
// at.
QString platformName() {
  if (auto* pkg = platform::plugin<platform::PackageInfoProvider>()) return pkg->osName();
  return QStringLiteral("linux");
}

// The package keeps the installer's own file name extension (".deb",
// ".AppImage", ".tar.gz", ...), and only a plain one: the name must stay
// inside the temporary folder.
QString packageFileName(const QUrl& installer) {
  const QFileInfo info(installer.path());
  // "app.tar.gz" has the suffix "gz" and the base name "app.tar", which gives
  // "downloader_update.tar.gz"; "app-1.2.AppImage" gives "downloader_update.AppImage". An
  // extension such as ".my-ext" does not match the pattern and is dropped whole.
  QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  if (info.completeBaseName().endsWith(QStringLiteral(".tar"))) ext.prepend(QStringLiteral(".tar"));
  static const QRegularExpression safe(QStringLiteral("^(\\.[A-Za-z0-9]{1,12}){1,2}$"));
  if (!safe.match(ext).hasMatch()) ext.clear();
  return QStringLiteral("downloader_update") + ext;
}

// The check is a child of the application and may be destroyed during the wait, hence the second
// look at the pointer.
QCoro::Task<> runAndRemove(QPointer<UpdateCheck> check) {
  co_await check->checkUpdates();
  if (check) check->deleteLater();
}

}  // namespace

UpdateCheck::UpdateCheck(Globals& globals, Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_globals(globals), m_dialogs(dialogs) {
  // QCoreApplication::exit only asks the event loop to end, so the code after the call still runs.
  exitApplication = [](int status) { QCoreApplication::exit(status); };
}

UpdateCheck* UpdateCheck::startBeside(Globals& globals, Dialogs& dialogs) {
  auto* check = new UpdateCheck(globals, dialogs, QCoreApplication::instance());
  fireAndForget(runAndRemove(check), QStringLiteral("SplashController.checkUpdates"));
  // The check may already be over here, for instance with no update address set. deleteLater
  // leaves the object in place until the event loop runs, so the caller still gets a valid pointer
  // to watch.
  return check;
}

QString UpdateCheck::manifestPath(const QString& os) {
  return QStringLiteral("/downloader/updates/check/%1/updates.json").arg(os);
}

QCoro::Task<SemVer> UpdateCheck::getAppVersion() {
  QString text;
  if (auto* pkg = platform::plugin<platform::PackageInfoProvider>()) text = pkg->packageInfo().version;
  if (auto v = SemVer::parse(text)) co_return *v;
  log().severe(QStringLiteral("Error getting app version: ") +
               (text.isEmpty() ? QStringLiteral("no package information") : QStringLiteral("not a version: ") + text));
  // An unknown version counts as 1.0.0, so an offer of 1.2.0 then looks newer and is shown.
  co_return SemVer{1, 0, 0, {}, {}};
}

QCoro::Task<> UpdateCheck::checkUpdates() {
  QPointer<UpdateCheck> self(this);
  const QString origin = config::updateUrl();
  if (origin.trimmed().isEmpty()) {
    log().fine(QStringLiteral("No update address is set: the update check is off"));
    co_return;
  }
  // Both outlive the try block because the signature is read from the manifest later, and only for
  // a newer version.
  UpdateOffer offer;
  Json manifest;
  try {
    QUrl url(origin + manifestPath(platformName()));
    // The current time in the query makes each address new, so a cache on the way cannot answer
    // with an old manifest.
    url.setQuery(QString::number(QDateTime::currentMSecsSinceEpoch()));
    QNetworkRequest request(url);
    request.setRawHeader("Cache-Control", "no-cache");
    const http::Response reply = co_await http::get(request);
    // Without a status no HTTP answer came at all, and the network error is logged as severe. An
    // answer other than 200 is only a warning.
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
  // Reached only once a manifest has been read; the early returns above leave currentVersion as it
  // was.
  m_globals.currentVersion = co_await getAppVersion();
  const SemVer installed = m_globals.currentVersion;
  log().finest(QStringLiteral("Online version found, v%1. Installed version : v%2.")
                   .arg(offer.version.toString(), installed.toString()));
  // An equal version counts as up to date: with 2.1.0 installed, an offer of 2.1.0 ends here and
  // 2.1.1 goes on.
  if (!(offer.version > installed)) {
    log().finest(QStringLiteral("Current version up to date, starting..."));
    co_return;
  }
  // The version is taken only as the publisher signed it, together with the
  // package: an older package cannot come back under a newer number.
  try {
    // Done before the dialog, so the user is not asked about an offer whose signature fails. A
    // signature that cannot be read ends the check in the same way.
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
    // The dialog may call this after the check is gone; it then gets an empty task, so there is
    // still something to await.
    return self ? self->installUpdate(offer) : []() -> QCoro::Task<> { co_return; }();
  };
  co_await m_dialogs.showUpdateDialog(std::move(install));
}

QCoro::Task<> UpdateCheck::installUpdate(UpdateOffer offer) {
  // The check may be removed (the application ends) while the package is on
  // its way: every step after a wait checks that it is still there.
  QPointer<UpdateCheck> self(this);
  // This method is public and takes any offer, so it compares the versions itself. The statement
  // was verified by checkUpdates before it built the callback that leads here.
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
    // The file is discarded in both cases, then they part: a rejected package is logged and ends
    // the update normally, while any other failure is thrown.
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
  // Only a package that the opener accepted gets as far as keep(); otherwise it is discarded
  // before the error is thrown.
  if (!opener || !opener->openUrl(QUrl::fromLocalFile(package.path()))) {
    co_await package.discard();
    throw UpdateError("the update package could not be opened");
  }
  package.keep();
  // No wait lies between the last look at self and this line, so the member can still be read. The
  // test is needed because calling an empty std::function throws.
  if (exitApplication) exitApplication(0);
}

}  // namespace zd
