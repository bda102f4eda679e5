/*
 * Shows a QML page in a real window and lets tests find its items by object name and send them
 * input. Each search walks the item tree anew, so results follow pages and popups as they come and
 * go, and a pointer from an earlier search can be out of date. Clicks and keys go through QTest to
 * the window, the accessible actions straight to an item's accessibility interface. Waiting runs
 * the event loop, so the page goes on working meanwhile.
 */
#include "ui_harness.h"

#include "core/registry.h"
#include "core/theme/theme_manager.h"
#include "core/ui/qml_setup.h"
#include "core/ui/toasts.h"

#include <QAccessible>
#include <QDir>
#include <QQmlEngine>
#include <QQuickItemGrabResult>
#include <QRegularExpression>
#include <QTest>

namespace zd::test {

namespace {

// Opacity is read from the item alone, so an item within a fully transparent parent still counts
// as shown.
bool isShown(const QQuickItem* item) {
  if (!item || !item->isVisible() || item->opacity() <= 0.0) return false;
  for (const QQuickItem* p = item->parentItem(); p; p = p->parentItem())
    if (!p->isVisible()) return false;
  return true;
}

// Walks both trees: QObject children (popups and their items) and visual
// children (items reparented to the overlay).
void collect(QObject* from, const QString& name, QList<QObject*>& found, QSet<QObject*>& seen) {
  // The same item can be both a QObject child and a visual child; the set keeps it from being
  // listed twice and stops the walk from going round in circles.
  if (!from || seen.contains(from)) return;
  seen.insert(from);
  if (from->objectName() == name) found << from;
  for (QObject* child : from->children()) collect(child, name, found, seen);
  if (auto* item = qobject_cast<QQuickItem*>(from))
    for (QQuickItem* child : item->childItems()) collect(child, name, found, seen);
}

QList<QObject*> findAll(QQuickView& view, const QString& name) {
  QList<QObject*> found;
  QSet<QObject*> seen;
  collect(view.contentItem(), name, found, seen);
  return found;
}

}  // namespace

// Qt Test drops the pattern at the end of a test function, so this belongs in init() and not in
// initTestCase().
void failOnWarnings() {
  // Any warning: our own code logs through its loggers, not qWarning.
  QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

// Makes a registry of its own when none is passed in; a passed one stays the caller's and must
// outlive this object. The second initializer reads m_ownRegistry, so that member has to be
// declared before m_registry.
UiHarness::UiHarness(Registry* registry)
    : m_ownRegistry(registry ? nullptr : std::make_unique<Registry>()),
      m_registry(registry ? registry : m_ownRegistry.get()),
      m_view(std::make_unique<QQuickView>()) {
  // The engine is prepared before a page is loaded, since loading already resolves its imports and
  // names.
  prepareQmlEngine(*m_view->engine(), *m_registry);
  m_view->setResizeMode(QQuickView::SizeRootObjectToView);
  m_view->resize(1280, 860);
  m_view->setColor(Qt::white);
}

// The window goes before the registry whose objects it shows.
UiHarness::~UiHarness() { m_view.reset(); }

ThemeManager& UiHarness::theme() { return m_registry->find<ThemeManager>(); }
Toasts& UiHarness::toasts() { return m_registry->find<Toasts>(); }

QQuickItem* UiHarness::load(const QString& page, const QVariantMap& properties) {
  // Set before the source, because setSource() builds the root object and required properties must
  // have their values by then.
  m_view->setInitialProperties(properties);
  // Takes an absolute path, a URL or a path within the module, such as
  // "core/ui/qml/DialogLayer.qml". The slash is tested first, so an absolute path with a colon in
  // it is not read as a URL.
  m_view->setSource(page.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(page)
                    : page.contains(QLatin1Char(':')) ? QUrl(page)
                                                      : moduleQmlUrl(page));
  // Load errors become warnings, which fail the test after failOnWarnings(). The root object
  // returned below is then null.
  for (const QQmlError& error : m_view->errors()) qWarning().noquote() << error.toString();
  m_view->show();
  if (!QTest::qWaitForWindowExposed(m_view.get())) qWarning("The test window was not exposed");
  return m_view->rootObject();
}

// Prefers a shown item or an object that is not an item, and falls back to a hidden match. Null
// therefore means that no such object is in the tree, whereas item() also gives null for a hidden
// one.
QObject* UiHarness::object(const QString& objectName) const {
  const QList<QObject*> all = findAll(*m_view, objectName);
  for (QObject* o : all) {
    auto* item = qobject_cast<QQuickItem*>(o);
    if (!item || isShown(item)) return o;
  }
  return all.isEmpty() ? nullptr : all.first();
}

QQuickItem* UiHarness::item(const QString& objectName) const {
  for (QObject* o : findAll(*m_view, objectName)) {
    auto* item = qobject_cast<QQuickItem*>(o);
    if (item && isShown(item)) return item;
  }
  return nullptr;
}

// Each poll overwrites the result, so after a timeout it is null.
QQuickItem* UiHarness::waitForItem(const QString& objectName, std::chrono::milliseconds timeout) {
  QQuickItem* found = nullptr;
  waitUntil([&]() { return (found = item(objectName)) != nullptr; }, timeout);
  return found;
}

bool UiHarness::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  return QTest::qWaitFor(condition, int(timeout.count()));
}

// Does not wait: an item that is missing, hidden or disabled gives false and no click is sent.
bool UiHarness::click(const QString& objectName) {
  QQuickItem* target = item(objectName);
  if (!target || !target->isEnabled()) return false;
  clickAt(target->mapToScene(QPointF(target->width() / 2, target->height() / 2)));
  return true;
}

void UiHarness::clickAt(QPointF windowPos) {
  QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, windowPos.toPoint());
}

void UiHarness::press(Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(m_view.get(), key, modifiers); }

// True means that the action was passed on, not that it had an effect. A missing target, a
// disabled one or an unknown action name gives false.
bool UiHarness::accessibleAction(QQuickItem* target, const QString& action) {
  QAccessible::setActive(true);
  QAccessibleInterface* accessible = target ? QAccessible::queryAccessibleInterface(target) : nullptr;
  if (!accessible || accessible->state().disabled) return false;
  QAccessibleActionInterface* actions = accessible->actionInterface();
  if (!actions || !actions->actionNames().contains(action)) return false;
  actions->doAction(action);
  return true;
}

bool UiHarness::accessibleAction(const QString& objectName, const QString& action) {
  return accessibleAction(item(objectName), action);
}

// False can also mean a missing target, so a test for "unchecked" should make sure of the item
// first.
bool UiHarness::accessibleChecked(QQuickItem* target) {
  QAccessible::setActive(true);
  QAccessibleInterface* accessible = target ? QAccessible::queryAccessibleInterface(target) : nullptr;
  return accessible && accessible->state().checked;
}

QString UiHarness::grab(const QString& name) {
  const QString folder = qEnvironmentVariable("ZD_TEST_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/ui-grabs");
  QDir().mkpath(folder);
  QString safe = name;
  // A run of other characters becomes one underscore, so "clear queue: escape" is saved as
  // "clear_queue_escape".
  safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("_"));
  const QString path = folder + QLatin1Char('/') + safe + QStringLiteral(".png");
  m_view->grabWindow().save(path);
  return path;
}

// Has to be called while the window still exists. The data tag is null for a test without rows and
// is then left out of the name.
void UiHarness::grabIfFailed() {
  if (!QTest::currentTestFailed()) return;
  QString name = QString::fromLatin1(QTest::currentAppName()) + QLatin1Char('-') +
                 QString::fromLatin1(QTest::currentTestFunction());
  if (const char* tag = QTest::currentDataTag()) name += QLatin1Char('-') + QString::fromLatin1(tag);
  qInfo().noquote() << "Window at the failure:" << grab(name);
}

}  // namespace zd::test
