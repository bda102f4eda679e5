#pragma once

#include "core/base_controller.h"
#include "services/update/update_check.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace zd {

class Registry;

// Runs the start-up sequence (runStartSequence, shared with the headless
// run) while the splash screen shows, then goes to the home screen, or ends
// the application with status 69 when the start-up check failed.
class SplashController : public BaseController {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by SplashBinding")
  Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
 public:
  // The services are taken from the registry only when the sequence starts:
  // asking for them creates them.
  explicit SplashController(Registry& registry, QObject* parent = nullptr);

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

 Q_SIGNALS:
  void isRunningChanged();

 private:
  void setRunning(bool running);
  QCoro::Task<> _runSequence();

  Registry& m_registry;
  QPointer<UpdateCheck> m_updateCheck;
  bool m_running = true;
};

}  // namespace zd
