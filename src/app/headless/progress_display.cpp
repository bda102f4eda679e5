#include "headless/progress_display.h"

namespace zd {

namespace {

constexpr int kBarWidth = 30;

struct Counts {
  int done = 0;
  int total = 0;
};

Counts trackCounts(const AlbumModel& album) {
  Counts c;
  for (const TrackModelPtr& t : album.tracks) {
    ++c.total;
    if (t->currentState == ProductState::finished) ++c.done;
  }
  return c;
}

QString fit(const QString& text, int width) {
  if (text.size() <= width) return text.leftJustified(width);
  return text.left(width - 1) + QChar(0x2026);
}

}  // namespace

ProgressDisplay::ProgressDisplay(FILE* out, bool live) : m_out(out), m_live(live) {}

void ProgressDisplay::write(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_out);
  std::fflush(m_out);
}

void ProgressDisplay::clearBlock() {
  // Back to the first line of the block, then clear to the end of the screen.
  if (m_blockLines > 0) write(QStringLiteral("\x1b[%1F\x1b[J").arg(m_blockLines));
  m_blockLines = 0;
}

void ProgressDisplay::update(const AlbumList& albums) {
  m_last = albums;
  if (m_live) {
    redraw(albums);
  } else {
    printChanges(albums);
  }
}

void ProgressDisplay::message(const QString& line) {
  if (m_live) {
    clearBlock();
    write(line + QLatin1Char('\n'));
    if (!m_last.isEmpty()) redraw(m_last);
  } else {
    write(line + QLatin1Char('\n'));
  }
}

void ProgressDisplay::finish() {
  if (m_live) redraw(m_last);
  m_live = false;
  m_blockLines = 0;
}

void ProgressDisplay::redraw(const AlbumList& albums) {
  Counts all;
  for (const AlbumModelPtr& a : albums) {
    const Counts c = trackCounts(*a);
    all.done += c.done;
    all.total += c.total;
  }
  const int filled = all.total > 0 ? kBarWidth * all.done / all.total : 0;
  const int percent = all.total > 0 ? 100 * all.done / all.total : 0;
  QString block = QStringLiteral("[%1%2] %3% %4/%5 tracks\n")
                      .arg(QString(filled, QLatin1Char('#')), QString(kBarWidth - filled, QLatin1Char('-')))
                      .arg(percent, 3)
                      .arg(all.done)
                      .arg(all.total);
  for (const AlbumModelPtr& a : albums) {
    const Counts c = trackCounts(*a);
    block += QStringLiteral("  %1 %2 %3/%4\n")
                 .arg(fit(productStateName(a->currentState), 14), fit(a->title, 40))
                 .arg(c.done)
                 .arg(c.total);
  }
  clearBlock();
  write(block);
  m_blockLines = int(albums.size()) + 1;
}

void ProgressDisplay::printChanges(const AlbumList& albums) {
  for (const AlbumModelPtr& a : albums) {
    auto albumState = m_states.find(a->id);
    if (albumState == m_states.end() || *albumState != a->currentState) {
      m_states.insert(a->id, a->currentState);
      write(QStringLiteral("album \"%1\": %2\n").arg(a->title, productStateName(a->currentState)));
    }
    for (qsizetype i = 0; i < a->tracks.size(); ++i) {
      const TrackModelPtr& t = a->tracks.at(i);
      const QString key = a->id + QLatin1Char('/') + QString::number(i);
      auto trackState = m_states.find(key);
      if (trackState != m_states.end() && *trackState == t->currentState) continue;
      m_states.insert(key, t->currentState);
      const Counts c = trackCounts(*a);
      const QString number = a->cdCount > 1 && t->trackDisc
                                 ? QStringLiteral("%1-%2").arg(*t->trackDisc).arg(t->trackNumber)
                                 : QString::number(t->trackNumber);
      write(QStringLiteral("track \"%1\" / %2 \"%3\": %4 (%5/%6 finished)\n")
                .arg(a->title, number)
                .arg(t->trackTitle, productStateName(t->currentState))
                .arg(c.done)
                .arg(c.total));
    }
  }
}

}  // namespace zd
