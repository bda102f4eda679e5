#pragma once

#include <QUrl>

class QQmlEngine;

namespace zd {

class Registry;

// Makes an engine ready for the application's QML module "Zembra": its
// import path, the Basic controls style so that every control takes the
// theme, and the registry whose theme and toasts its singletons are (the
// theme is made here, for its fonts and palette). Call before the first QML
// file is loaded.
void prepareQmlEngine(QQmlEngine& engine, Registry& registry);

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
