#pragma once

#include <QObject>
#include <QRect>
#include <QStringList>

#include <functional>
#include <memory>

class QQuickView;

namespace zd::host {

// The one application window: loads its frame and title from its
// description, creates the QML view, starts the application logic and
// registers the platform plugins (each host its own set).
class MainWindow : public QObject {
  Q_OBJECT
 public:
  using PluginRegistration = std::function<void(QQuickView* view)>;
  // frameFlags: added to the window's flags before it is first shown.
  MainWindow(QStringList arguments, Qt::WindowFlags frameFlags, PluginRegistration registerPlugins,
             QObject* parent = nullptr);
  ~MainWindow() override;

  QQuickView* view() const { return m_view.get(); }

 private:
  std::unique_ptr<QQuickView> m_view;
};

}  // namespace zd::host
