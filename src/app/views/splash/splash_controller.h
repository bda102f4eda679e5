#pragma once

#include "core/base_controller.h"
#include "core/semver.h"
#include "core/update/update_signature.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace zd {

class StartupService;

// Runs the start-up sequence while the splash screen shows: restore and
// clean up (start-up service), check for updates, compose the user agent,
// then go to the home screen.
class SplashController : public BaseController {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by SplashBinding")
  Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
 public:
  // The start-up service is asked for only when the sequence starts: asking
  // for it creates the services.
  explicit SplashController(std::function<StartupService&()> startupService, QObject* parent = nullptr);

  bool isRunning() const { return m_running; }

  // Runs the sequence once the splash screen is on the screen.
  void onInit() override;

  QCoro::Task<> startupCheck();
  QCoro::Task<> checkUpdates();
  QCoro::Task<SemVer> getAppVersion();
  // The update dialog's OK: download, verify, open, quit.
  QCoro::Task<> installUpdate(UpdateOffer offer);

  // How the sequence leaves: replaced by the home route, or the end of the
  // application with a status. Replaceable for tests and the headless mode.
  std::function<void()> goHome;
  std::function<void(int)> exitApplication;

  static QString userAgentFor(const QString& version, const QString& os, const QString& osVersion);
  static QString manifestPath(const QString& os);

 Q_SIGNALS:
  void isRunningChanged();

 private:
  void setRunning(bool running);
  QCoro::Task<> _runSequence();
  StartupService& startService();

  std::function<StartupService&()> m_findStartService;
  StartupService* m_startService = nullptr;
  bool m_running = true;
};

}  // namespace zd
