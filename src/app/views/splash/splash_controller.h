#pragma once

#include "core/base_controller.h"
#include "views/splash/update_check.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace zd {

class StartupService;

// Runs the start-up sequence while the splash screen shows: restore and
// clean up (start-up service), start the update check beside the rest,
// compose the user agent, then go to the home screen. Only the start-up
// service's check holds the sequence: the update check runs on its own
// (a server that never answers must not keep anybody waiting) and offers
// its update over the home screen when it completes.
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
  // The update check started by the sequence, while it runs.
  UpdateCheck* updateCheck() const { return m_updateCheck; }

  // How the sequence leaves: replaced by the home route, or the end of the
  // application with a status. Replaceable for tests and the headless mode.
  std::function<void()> goHome;
  std::function<void(int)> exitApplication;

  static QString userAgentFor(const QString& version, const QString& os, const QString& osVersion);

 Q_SIGNALS:
  void isRunningChanged();

 private:
  void setRunning(bool running);
  QCoro::Task<> _runSequence();
  StartupService& startService();

  std::function<StartupService&()> m_findStartService;
  StartupService* m_startService = nullptr;
  QPointer<UpdateCheck> m_updateCheck;
  bool m_running = true;
};

}  // namespace zd
