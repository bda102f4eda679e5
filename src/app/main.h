#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>

class QQuickView;

namespace zd {

// Sets up logging: the console writer and the rotating "logs.txt" in the
// application-support folder.
QCoro::Task<> initLogger();

// Builds and runs the root of the application once everything is prepared.
using AppRunner = std::function<void()>;

// Entry point of the application logic, called once by the host with the
// launch arguments. view is the window's QML view (null without a window).
QCoro::Task<> main(QStringList arguments, QQuickView* view, AppRunner runner = {});

}  // namespace zd
