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

class Registry;

// Builds and runs the root of the application once everything is prepared,
// with the application's registry.
using AppRunner = std::function<void(Registry&)>;

// Entry point of the application logic, called once by the host with the
// launch arguments. view is the window's QML view (null without a window).
// Makes the application's registry (Registry::app()), which holds the
// application-wide values and the key-value store from the start and is
// deleted with the application, after the root.
QCoro::Task<> main(QStringList arguments, QQuickView* view, AppRunner runner = {});

}  // namespace zd
