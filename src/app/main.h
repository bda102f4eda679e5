#pragma once

#include "core/link_token.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>

class QQuickView;

namespace zd {

class Registry;

// Receives every link that reaches the running application.
class ZmbListener {
 public:
  void onUrlReceived(const QString& url);
};

ZmbListener& zmbUrlListener();

// Sets up logging: the console writer and the rotating "logs.txt" in the
// application-support folder.
QCoro::Task<> initLogger();

// Builds and runs the root of the application once everything is prepared.
using AppRunner = std::function<void()>;

// Entry point of the application logic, called once by the host with the
// launch arguments. view is the window's QML view (null without a window).
QCoro::Task<> main(QStringList arguments, QQuickView* view, AppRunner runner = {});

// The user asked to quit (Ctrl+Q): the quit handler decides (it may ask
// first); without one the application quits.
void requestQuit();
void setQuitHandler(std::function<void()> handler);

// The service registry of the running application; null until the root runs.
Registry* appRegistry();
void setAppRegistry(Registry* registry);

}  // namespace zd
