#pragma once

class QQmlEngine;

namespace zd {

class Registry;

// The objects the whole application shares are held by its registry like the
// services, and reached the same way (taken from the registry, or handed in
// by whoever builds the user): the application-wide values (`Globals`), the
// dialogs (`Dialogs`: the terminal's, until a window puts its own), the
// toasts (`Toasts`) and the theme (`ThemeManager`), each made on first use.
// Registers those not registered yet, so that a window or a test can put its
// own first.
void registerAppObjects(Registry& registry);

// The registry whose objects the engine's QML singletons (ThemeManager,
// Toasts) are. Set before the engine loads its first file.
void setEngineRegistry(QQmlEngine& engine, Registry& registry);
Registry& engineRegistry(const QQmlEngine* engine);

}  // namespace zd
