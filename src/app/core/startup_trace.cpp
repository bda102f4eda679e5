#include "core/startup_trace.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <memory>

namespace zd {

namespace {
qint64 traceOrigin() {
  static const qint64 origin =
      qEnvironmentVariableIsSet("ZEMBRA_STARTUP_TRACE") ? qgetenv("ZEMBRA_STARTUP_TRACE").toLongLong() : 0;
  return origin;
}
}  // namespace

bool startupTraceEnabled() { return traceOrigin() > 0; }

void startupMark(const char* name) {
  if (!startupTraceEnabled()) return;
  const qint64 nowNs =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::fprintf(stderr, "startup-mark %s %.1f\n", name, double(nowNs - traceOrigin()) / 1e6);
  std::fflush(stderr);
}

void traceFirstFrame(QQuickItem* page, const QString& route) {
  if (!startupTraceEnabled() || !page) return;
  auto onWindow = [page, route](QQuickWindow* window) {
    if (!window) return;
    auto swapped = std::make_shared<QMetaObject::Connection>();
    *swapped = QObject::connect(
        window, &QQuickWindow::frameSwapped, page,
        [swapped, route]() {
          // Frames swapped meanwhile may already be queued.
          if (!*swapped) return;
          QObject::disconnect(*swapped);
          *swapped = {};
          startupMark(("first-frame " + route).toUtf8().constData());
          if (qgetenv("ZEMBRA_STARTUP_TRACE_EXIT") == route.toUtf8()) QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
  };
  if (page->window()) {
    onWindow(page->window());
    return;
  }
  // Built before its root was put in the window.
  auto placed = std::make_shared<QMetaObject::Connection>();
  *placed = QObject::connect(page, &QQuickItem::windowChanged, page, [placed, onWindow](QQuickWindow* window) {
    QObject::disconnect(*placed);
    onWindow(window);
  });
}

}  // namespace zd
