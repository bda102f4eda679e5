#pragma once

#include "platform/status_icon.h"

#include <QObject>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace zd::host {

// The status icon through Qt's system tray support: a StatusNotifierItem on
// D-Bus where the desktop runs a StatusNotifierWatcher, the old tray of X11
// otherwise, the menu bar on macOS. Its menu needs the widgets application;
// under a plain GUI application no status area counts as available.
class QtStatusIcon : public QObject, public platform::StatusIcon {
  Q_OBJECT
 public:
  explicit QtStatusIcon(QObject* parent = nullptr);
  ~QtStatusIcon() override;

  bool isAvailable() const override;
  void setHandlers(Handlers handlers) override;
  void setMenuTexts(const QString& show, const QString& quit) override;
  void setToolTip(const QString& title, const QString& text) override;
  void setVisible(bool visible) override;
  bool isVisible() const override;

 private:
  // Made on first use: a tray icon lives only where one can be shown.
  bool ensureIcon();

  Handlers m_handlers;
  QString m_showText = QStringLiteral("Show");
  QString m_quitText = QStringLiteral("Quit");
  QString m_toolTip;
  std::unique_ptr<QMenu> m_menu;
  std::unique_ptr<QSystemTrayIcon> m_icon;
};

}  // namespace zd::host
