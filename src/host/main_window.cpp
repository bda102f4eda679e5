#include "main_window.h"
#include "core/startup_trace.h"

#include "core/async.h"
#include "main.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickView>

namespace zd::host {

namespace {

struct WindowDescription {
  QString title = QStringLiteral("Zembra Downloader");
  QRect frame{200, 120, 1280, 860};
};

WindowDescription loadDescription() {
  WindowDescription d;
  QFile file(QStringLiteral(":/host/main_window.json"));
  if (!file.open(QIODevice::ReadOnly)) return d;
  const auto json = QJsonDocument::fromJson(file.readAll()).object();
  if (json.contains(QStringLiteral("title"))) d.title = json.value(QStringLiteral("title")).toString();
  const auto f = json.value(QStringLiteral("frame")).toObject();
  if (!f.isEmpty()) {
    d.frame = QRect(f.value(QStringLiteral("x")).toInt(), f.value(QStringLiteral("y")).toInt(),
                    f.value(QStringLiteral("width")).toInt(1280), f.value(QStringLiteral("height")).toInt(860));
  }
  return d;
}

}  // namespace

MainWindow::MainWindow(QStringList arguments, Qt::WindowFlags frameFlags, PluginRegistration registerPlugins,
                       QObject* parent)
    : QObject(parent), m_view(std::make_unique<QQuickView>()) {
  startupMark("view-made");
  const WindowDescription description = loadDescription();
  m_view->setTitle(description.title);
  m_view->setFlags(m_view->flags() | frameFlags | Qt::Window);
  m_view->setGeometry(description.frame);
  m_view->setColor(Qt::white);

  // Creating the view starts the application logic; it runs its first step
  // once the event loop turns, after the plugins below are registered.
  fireAndForget(zd::main(arguments, m_view.get()), QStringLiteral("main"));

  // Installing the content must not change the window's frame.
  m_view->setGeometry(description.frame);

  if (registerPlugins) registerPlugins(m_view.get());
  startupMark("plugins-registered");
}

MainWindow::~MainWindow() = default;

}  // namespace zd::host
