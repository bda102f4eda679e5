/*
 * Measures event-loop delay by timing a repeating 10 ms timer and counting each tick's lateness in
 * a histogram of whole milliseconds, from which a second timer regularly builds a report line.
 */
#include "core/loop_probe.h"

#include <algorithm>

namespace zd {

namespace {
constexpr int kTickMs = 10;
constexpr qint64 kBuckets = 60000;
}  // namespace

LoopProbe::LoopProbe(int reportEveryMs, std::function<void(const QString&)> report, QObject* parent)
    : QObject(parent), m_histogram(size_t(kBuckets + 1), 0) {
  m_tick.setTimerType(Qt::PreciseTimer);
  m_tick.setInterval(kTickMs);
  // A tick 13 ms after the last one counts as 3 ms late.
  connect(&m_tick, &QTimer::timeout, this, [this]() { addLateness(m_sinceTick.restart() - kTickMs); });
  m_report.setInterval(reportEveryMs);
  connect(&m_report, &QTimer::timeout, this, [this, report = std::move(report)]() { report(summary()); });
  m_sinceTick.start();
  m_tick.start();
  m_report.start();
}

void LoopProbe::addLateness(qint64 ms) {
  // Early ticks count as on time; a negative value would also be no valid index.
  ms = std::max<qint64>(0, ms);
  ++m_histogram[size_t(std::min(ms, kBuckets))];
  ++m_ticks;
  m_longest = std::max(m_longest, ms);
}

qint64 LoopProbe::percentile(double p) const {
  if (m_ticks == 0) return 0;
  // With 200 ticks, p99 gives rank 197 (0.99 * 199, cut), so the loop stops at the bucket holding
  // the 198th smallest value.
  const auto rank = qint64(p / 100.0 * double(m_ticks - 1));
  qint64 seen = 0;
  for (qint64 ms = 0; ms <= kBuckets; ++ms) {
    seen += m_histogram[size_t(ms)];
    if (seen > rank) return ms;
  }
  return kBuckets;
}

QString LoopProbe::summary() const {
  return QStringLiteral("Event-loop lateness: %1 ticks, p99 %2 ms, longest %3 ms")
      .arg(m_ticks)
      .arg(percentile(99))
      .arg(m_longest);
}

}  // namespace zd
