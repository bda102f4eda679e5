#pragma once

#include "core/async.h"
#include "core/download_manager/download_task.h"
#include "file_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTest>

namespace zd {
// Readable states in test failure messages.
inline char* toString(DownloadState state) { return qstrdup(qPrintable(nameOf(state))); }
}  // namespace zd

namespace zd::test {

// Records the states a task reports, in delivery order.
struct StateRecorder {
  QList<DownloadState> states;

  void attach(DownloadTask& task) {
    task.stateEvents().listen([this](const DownloadState& s) { states.append(s); });
  }
  QString text() const {
    QStringList names;
    for (auto s : states) names.append(nameOf(s));
    return names.join(QLatin1Char(' '));
  }
  int count(DownloadState s) const { return int(states.count(s)); }
};

inline QByteArray readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Whether the file now holds `data`; the caller checks (QVERIFY in a helper
// would only leave the helper).
[[nodiscard]] inline bool writeAll(const QString& path, const QByteArray& data) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size() && f.flush();
}

// Lets queued deliveries run.
inline void settle(int ms = 30) { QTest::qWait(ms); }

}  // namespace zd::test
