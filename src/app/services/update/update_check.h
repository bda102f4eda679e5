#pragma once

#include "core/semver.h"
#include "core/update/update_signature.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

namespace zd {

// The check for a newer version and its update dialog. It runs beside the
// start-up, never in front of it: the home screen and a headless run go on
// at once, and the dialog comes over whatever screen shows when the check
// completes. It therefore outlives the splash screen that starts it.
class UpdateCheck : public QObject {
  Q_OBJECT
 public:
  explicit UpdateCheck(QObject* parent = nullptr);

  // Starts a check owned by the application, which removes itself once the
  // check is over (its dialog closed included). The pointer is for watching
  // it: it is gone when the check has finished.
  static UpdateCheck* startBeside();

  QCoro::Task<> checkUpdates();
  QCoro::Task<SemVer> getAppVersion();
  // The update dialog's OK: download, verify, open, quit.
  QCoro::Task<> installUpdate(UpdateOffer offer);

  // How the application ends once the package is opened. Replaceable for tests.
  std::function<void(int)> exitApplication;

  static QString manifestPath(const QString& os);
};

}  // namespace zd
