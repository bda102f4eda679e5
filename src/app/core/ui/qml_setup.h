#pragma once

#include <QUrl>

class QQmlEngine;

namespace zd {

// Makes an engine ready for the application's QML module "Zembra": its
// import path, and the Basic controls style so that every control takes the
// theme. Call before the first QML file is loaded.
void prepareQmlEngine(QQmlEngine& engine);

// The root element of the screens.
QUrl rootQmlUrl();
// A file of the module, by its path inside it ("views/splash/SplashView.qml").
QUrl moduleQmlUrl(const QString& path);

}  // namespace zd
