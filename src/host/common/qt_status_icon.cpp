/*
 * Puts an icon with a two-entry menu in the system's status area. Both are made together on the
 * first setVisible(true) that finds a status area; texts and tooltip set earlier wait in members,
 * later ones go straight to the existing objects. Handlers are looked up at each click, so they
 * can be replaced at any time.
 */
#include "common/qt_status_icon.h"

#include "core/config.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace zd::host {

QtStatusIcon::QtStatusIcon(QObject* parent) : QObject(parent) {}

QtStatusIcon::~QtStatusIcon() {
  // The icon leaves the panel before its menu goes.
  m_icon.reset();
  m_menu.reset();
}

bool QtStatusIcon::isAvailable() const {
  // The cast fails under a plain QGuiApplication, where a QMenu, being a widget, cannot be made.
  return qobject_cast<QApplication*>(QCoreApplication::instance()) && QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtStatusIcon::ensureIcon() {
  if (m_icon) return true;
  // Nothing has been created yet, so a later setVisible(true) can try again.
  if (!isAvailable()) return false;
  m_menu = std::make_unique<QMenu>();
  QAction* show = m_menu->addAction(m_showText);
  QAction* quit = m_menu->addAction(m_quitText);
  show->setObjectName(QStringLiteral("statusIconShow"));
  quit->setObjectName(QStringLiteral("statusIconQuit"));
  connect(show, &QAction::triggered, this, [this]() {
    if (m_handlers.show) m_handlers.show();
  });
  connect(quit, &QAction::triggered, this, [this]() {
    if (m_handlers.quit) m_handlers.quit();
  });

  // The installed icon by the desktop entry's name, else the one built in.
  const QIcon icon = QIcon::fromTheme(config::appId(), QIcon(QStringLiteral(":/host/icons/app-icon.svg")));
  m_icon = std::make_unique<QSystemTrayIcon>(icon);
  // The tray icon does not take ownership of the menu; m_menu has to outlive it.
  m_icon->setContextMenu(m_menu.get());
  m_icon->setToolTip(m_toolTip);
  connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    // A click or a double click shows the window; the context menu opens by itself.
    if (reason == QSystemTrayIcon::Context) return;
    if (m_handlers.show) m_handlers.show();
  });
  return true;
}

void QtStatusIcon::setHandlers(Handlers handlers) { m_handlers = std::move(handlers); }

void QtStatusIcon::setMenuTexts(const QString& show, const QString& quit) {
  m_showText = show;
  m_quitText = quit;
  if (!m_menu) return;
  const QList<QAction*> actions = m_menu->actions();
  // The order is that of ensureIcon(): show first, then quit.
  if (actions.size() == 2) {
    actions[0]->setText(show);
    actions[1]->setText(quit);
  }
}

void QtStatusIcon::setToolTip(const QString& title, const QString& text) {
  m_toolTip = text.isEmpty() ? title : title + QLatin1Char('\n') + text;
  if (m_icon) m_icon->setToolTip(m_toolTip);
}

void QtStatusIcon::setVisible(bool visible) {
  // Hiding never creates the icon.
  if (visible && !ensureIcon()) return;
  if (m_icon) m_icon->setVisible(visible);
}

bool QtStatusIcon::isVisible() const { return m_icon && m_icon->isVisible(); }

}  // namespace zd::host
