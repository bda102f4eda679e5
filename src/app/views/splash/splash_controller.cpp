#include "views/splash/splash_controller.h"

#include "core/async.h"
#include "core/startup_trace.h"
#include "services/startup/start_sequence.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>

#include <memory>

namespace zd {

SplashController::SplashController(Registry& registry, QObject* parent)
    : BaseController(QStringLiteral("SplashController"), parent), m_registry(registry) {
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

void SplashController::setRunning(bool running) {
  if (m_running == running) return;
  m_running = running;
  Q_EMIT isRunningChanged();
}

QCoro::Task<> SplashController::startupCheck() {
  QPointer<SplashController> self(this);
  setRunning(true);
  const StartOutcome outcome = co_await runStartSequence(m_registry);
  if (!self) co_return;
  if (outcome.failed) {
    if (exitApplication) exitApplication(69);
    co_return;
  }
  m_updateCheck = outcome.updateCheck;
  setRunning(false);
  startupMark("go-home");
  if (goHome) goHome();
}

}  // namespace zd
