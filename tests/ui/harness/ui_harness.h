#pragma once

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>

namespace zd {
class Registry;
class ThemeManager;
class Toasts;
}  // namespace zd

namespace zd::test {

// A window for one UI test: the application's QML engine set up as the
// program sets it up, a view of the module loaded with its required
// properties, and the means to find, click and type. Items are found by
// objectName, in the page and in the overlay where popups and dialogs live.
// A QML warning fails the test.
class UiHarness {
 public:
  // registry: the one whose theme and toasts the window's singletons are
  // (a test's services); without one the harness has its own.
  explicit UiHarness(Registry* registry = nullptr);
  ~UiHarness();

  QQuickView& view() { return *m_view; }
  Registry& registry() { return *m_registry; }
  ThemeManager& theme();
  Toasts& toasts();

  // Loads a file of the module ("views/splash/SplashView.qml") or any QML
  // address as the window's root, shows the window and waits until it is exposed.
  QQuickItem* load(const QString& page, const QVariantMap& properties = {});

  // The visible item of that objectName (items, popups, their contents), or null.
  QQuickItem* item(const QString& objectName) const;
  // Any object of that objectName (popups included), or null.
  QObject* object(const QString& objectName) const;
  // Waits until a visible item of that name exists.
  QQuickItem* waitForItem(const QString& objectName, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(5));

  // Clicks the centre of the visible item of that name; false when there is none.
  bool click(const QString& objectName);
  void clickAt(QPointF windowPos);
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

  // Does what an assistive tool does: runs the named action ("Press",
  // "Toggle") of the visible item's accessible object. False when there is
  // no such item, it offers no such action, or it is disabled.
  bool accessibleAction(QQuickItem* target, const QString& action);
  bool accessibleAction(const QString& objectName, const QString& action);
  // What the item's accessible object reports as checked.
  static bool accessibleChecked(QQuickItem* target);

  // Saves the window as PNG under the build folder and returns the path.
  QString grab(const QString& name);
  // Grabs the window when the current test function failed (call from cleanup()).
  void grabIfFailed();

 private:
  std::unique_ptr<Registry> m_ownRegistry;
  Registry* m_registry;
  std::unique_ptr<QQuickView> m_view;
};

// Fails the running test on any warning of the QML engine or of our code.
void failOnWarnings();

}  // namespace zd::test
