#pragma once

#include "core/navigation/navigator.h"
#include "core/ui/qml_dialogs.h"
#include "core/ui/qml_folder_picker.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <memory>

namespace zd {

class DesktopPresence;
class Registry;

// The state of the root element MyApp: installs the services (the initial
// binding) and the window's dialogs, and holds the top-level navigator,
// which starts at "/splash".
class MyAppState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the entry point")
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(zd::Navigator* navigator READ navigator CONSTANT)
  // The dialogs that C++ opens over every screen.
  Q_PROPERTY(zd::QmlDialogs* dialogs READ dialogs CONSTANT)
  // The folder picker that the platform's file chooser opens.
  Q_PROPERTY(zd::QmlFolderPicker* folderPicker READ folderPicker CONSTANT)
 public:
  // withDesktop: the window's own behaviour on the desktop (closing,
  // quitting, status icon, notifications, taskbar progress).
  explicit MyAppState(Registry& registry, QObject* parent = nullptr, bool withDesktop = false);
  ~MyAppState() override;

  QString title() const { return QStringLiteral("Zembra Downloader"); }
  Navigator* navigator() const { return m_navigator; }
  QmlDialogs* dialogs() const { return m_dialogs.get(); }
  QmlFolderPicker* folderPicker() const { return m_folderPicker; }
  Registry& registry() const { return m_registry; }

  // Ctrl+Q: the quit path of the running application, which asks first
  // while downloads run.
  Q_INVOKABLE void requestQuit();

 private:
  Registry& m_registry;
  std::shared_ptr<QmlDialogs> m_dialogs;
  QmlFolderPicker* m_folderPicker;
  Navigator* m_navigator;
  DesktopPresence* m_desktop = nullptr;
};

}  // namespace zd
