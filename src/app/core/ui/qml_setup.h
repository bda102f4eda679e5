#pragma once

#include <QUrl>

class QQmlEngine;

namespace zd {

// Makes an engine ready for the application's QML module "Zembra": its
// import path, and the Basic controls style so that every control takes the
// theme. Call before the first QML file is loaded.
void prepareQmlEngine(QQmlEngine& engine);

// Without a graphics card (no render node), OpenGL would be drawn by the CPU
// through a general-purpose GL emulation, which costs the window about half
// a second before its first frame and much of every frame after; Qt Quick's
// own software renderer draws these screens faster. A choice made in the
// environment wins. Call before the first window is made.
void chooseSceneGraphBackend();

// The root element of the screens.
QUrl rootQmlUrl();
// A file of the module, by its path inside it ("views/splash/SplashView.qml").
QUrl moduleQmlUrl(const QString& path);

}  // namespace zd
