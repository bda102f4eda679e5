#pragma once

#include <QObject>
#include <QRect>
#include <QStringList>

#include <memory>

class QQuickView;

namespace zd::host {

class SingleInstance;

// The one application window: loads its frame and title from its
// description, creates the QML view, starts the application logic and
// registers the platform plugins.
class MainWindow : public QObject {
  Q_OBJECT
 public:
  MainWindow(QStringList arguments, SingleInstance* instance, QObject* parent = nullptr);
  ~MainWindow() override;

  QQuickView* view() const { return m_view.get(); }

 private:
  std::unique_ptr<QQuickView> m_view;
};

}  // namespace zd::host
