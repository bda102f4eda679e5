#pragma once

#include "core/semver.h"
#include "core/update/update_signature.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

namespace zd {

class Dialogs;
struct Globals;

// The check for a newer version and its update dialog. It runs beside the
// start-up, never in front of it: the home screen and a headless run go on
// at once, and the dialog comes over whatever screen shows when the check
// completes. It therefore outlives the splash screen that starts it.
class UpdateCheck : public QObject {
  Q_OBJECT
 public:
  // globals: where the installed version is kept; dialogs: where an offer is shown.
  UpdateCheck(Globals& globals, Dialogs& dialogs, QObject* parent = nullptr);

  // Starts a check owned by the application, which removes itself once the
  // check is over (its dialog closed included). The pointer is for watching
  // it: it is gone when the check has finished.
  static UpdateCheck* startBeside(Globals& globals, Dialogs& dialogs);

  QCoro::Task<> checkUpdates();
  QCoro::Task<SemVer> getAppVersion();
  // The update dialog's OK: download, verify, open, quit.
  QCoro::Task<> installUpdate(UpdateOffer offer);

  // How the application ends once the package is opened. Replaceable for tests.
  std::function<void(int)> exitApplication;

  static QString manifestPath(const QString& os);

 private:
  Globals& m_globals;
  Dialogs& m_dialogs;
};

}  // namespace zd
