/*
 * Writes timing marks to standard error, measured from a start time taken from the environment.
 * Without a positive start time the marks and traces return at once. The two trace functions wait
 * for the page's window and then for a swapped frame that meets their condition; the mark is then
 * written once and may end the program.
 */
#include "core/startup_trace.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace zd {

namespace {

qint64 traceOrigin() {
  // Read once, so all marks share one origin; an unset variable or text that is no number gives 0,
  // which switches tracing off.
  static const qint64 origin =
      qEnvironmentVariableIsSet("ZEMBRA_STARTUP_TRACE") ? qgetenv("ZEMBRA_STARTUP_TRACE").toLongLong() : 0;
  return origin;
}

// A list (a ListView) below the item with at least one row made and shown.
bool showsListRows(QQuickItem* item) {
  // A hidden item ends the search of its whole branch.
  if (!item->isVisible()) return false;
  // A count above zero does not prove that a row was made; a visible one with some height must
  // exist too.
  if (item->inherits("QQuickListView") && item->property("count").toInt() > 0) {
    const auto* content = item->property("contentItem").value<QQuickItem*>();
    if (content)
      for (QQuickItem* row : content->childItems())
        if (row->isVisible() && row->height() > 0) return true;
  }
  for (QQuickItem* child : item->childItems())
    if (showsListRows(child)) return true;
  return false;
}

// Calls done(window) at the first frame swapped after `ready` holds, and
// keeps watching until then.
void onFrameWhen(QQuickItem* page, std::function<bool()> ready, std::function<void()> done) {
  auto onWindow = [page, ready, done](QQuickWindow* window) {
    if (!window) return;
    // Shared because the slot needs its own connection to disconnect itself, and the handle is
    // known only after connect returns.
    auto swapped = std::make_shared<QMetaObject::Connection>();
    *swapped = QObject::connect(
        window, &QQuickWindow::frameSwapped, page,
        [swapped, ready, done]() {
          // Frames swapped meanwhile may already be queued.
          if (!*swapped || !ready()) return;
          QObject::disconnect(*swapped);
          *swapped = {};
          done();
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

void markAndMaybeExit(const QString& mark, const QString& exitKey) {
  startupMark(mark.toUtf8().constData());
  // The comparison is exact: a key ending in " rows" is met by the rows mark, not by the first
  // frame of that route.
  if (qgetenv("ZEMBRA_STARTUP_TRACE_EXIT") == exitKey.toUtf8()) QCoreApplication::exit(0);
}

}  // namespace

bool startupTraceEnabled() { return traceOrigin() > 0; }

void startupMark(const char* name) {
  if (!startupTraceEnabled()) return;
  // The origin is a time since 1970 taken outside this process, so the system clock is the one to
  // compare with it.
  const qint64 nowNs =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::fprintf(stderr, "startup-mark %s %.1f\n", name, double(nowNs - traceOrigin()) / 1e6);
  std::fflush(stderr);
}

void traceFirstFrame(QQuickItem* page, const QString& route) {
  if (!startupTraceEnabled() || !page) return;
  onFrameWhen(
      page, [] { return true; }, [route]() { markAndMaybeExit("first-frame " + route, route); });
}

void traceFirstRows(QQuickItem* page, const QString& route) {
  if (!startupTraceEnabled() || !page) return;
  QPointer<QQuickItem> guarded(page);
  onFrameWhen(
      page, [guarded] { return guarded && showsListRows(guarded); },
      [route]() { markAndMaybeExit("first-rows " + route, route + " rows"); });
}

}  // namespace zd
