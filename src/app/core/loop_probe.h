#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

namespace zd {

// For benchmarks: how late a 10 ms timer on this thread comes, through the
// whole run. Every `reportEvery` it hands on a line with the count of ticks,
// the 99th percentile and the longest lateness so far (whole milliseconds).
class LoopProbe : public QObject {
 public:
  LoopProbe(int reportEveryMs, std::function<void(const QString&)> report, QObject* parent = nullptr);

  void addLateness(qint64 ms);
  qint64 ticks() const { return m_ticks; }
  qint64 percentile(double p) const;
  qint64 longest() const { return m_longest; }
  QString summary() const;

 private:
  QTimer m_tick;
  QTimer m_report;
  QElapsedTimer m_sinceTick;
  std::vector<qint64> m_histogram;  // ticks by lateness in ms; the last bucket holds the rest
  qint64 m_ticks = 0;
  qint64 m_longest = 0;
};

}  // namespace zd
