#pragma once

#include <QString>

class QQuickItem;

namespace zd {

// Start-up timing for the benchmark. With ZEMBRA_STARTUP_TRACE set to the
// start time of the process (nanoseconds since 1970, taken just before it was
// started), each mark writes "startup-mark <name> <milliseconds since then>"
// to standard error; otherwise marks cost nothing.
bool startupTraceEnabled();
void startupMark(const char* name);
// Marks "first-frame <route>" when the window has drawn the page; with
// ZEMBRA_STARTUP_TRACE_EXIT set, the first frame of that route also ends the
// program.
void traceFirstFrame(QQuickItem* page, const QString& route);
// Marks "first-rows <route>" at the first frame in which a list of the page
// shows rows; with ZEMBRA_STARTUP_TRACE_EXIT set to "<route> rows", that
// frame ends the program.
void traceFirstRows(QQuickItem* page, const QString& route);

}  // namespace zd
