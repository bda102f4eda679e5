/*
 * Writes the progress of a run to a stream, in one of two styles. update() remembers the albums
 * and the speed, then either redraws a block in place or prints a line for each state that differs
 * from the one last told. The live style depends on m_blockLines matching the lines on the screen,
 * with the cursor just below them, so text between two drawings has to go through message(), which
 * removes the block first. Widths are counted in terminal columns, not characters, to keep lines
 * from wrapping.
 */
#include "headless/progress_display.h"

#include "core/terminal_text.h"
#include "core/units_text.h"
#include "services/download/album_list_model.h"
#include "services/download/transfer_progress.h"

#include <algorithm>
#include <cmath>

#include <sys/ioctl.h>
#include <unistd.h>

namespace zd {

namespace {

constexpr int kBarWidth = 16;

struct Counts {
  int done = 0;
  int total = 0;
};

Counts trackCounts(const AlbumModel& album) { return {finishedTrackCount(album), int(album.tracks.size())}; }

// Columns a character takes on a terminal: East Asian wide and full-width
// characters take two (a Japanese title must not wrap the block).
int columnsOf(char32_t c) {
  // U+303F is left out because it is narrow, although its neighbours are wide.
  const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
                    (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                    (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
                    (c >= 0x20000 && c <= 0x3FFFD);
  return wide ? 2 : 1;
}

// toUcs4() joins surrogate pairs, so a character outside the basic plane is measured once, not as
// two halves.
int columnsOf(const QString& text) {
  int n = 0;
  for (char32_t c : text.toUcs4()) n += columnsOf(c);
  return n;
}

// At most width columns, cut with an ellipsis.
QString cut(const QString& text, int width) {
  if (columnsOf(text) <= width) return text;
  QString out;
  int used = 0;
  for (char32_t c : text.toUcs4()) {
    // One column is kept for the ellipsis. Three wide characters cut to 4 columns leave room for
    // one, giving 2 + 1 = 3 columns; fit() fills the missing one.
    if (used + columnsOf(c) > width - 1) break;
    used += columnsOf(c);
    out += QString::fromUcs4(&c, 1);
  }
  return out + QChar(0x2026);
}

// Exactly width columns.
QString fit(const QString& text, int width) {
  const QString shown = cut(text, width);
  return shown + QString(std::max(0, width - columnsOf(shown)), QLatin1Char(' '));
}

// An unknown total counts as nothing done. The cap matters when more arrives than an estimated
// total.
double fractionOf(const AlbumTransfer& t) {
  return t.total > 0 ? std::min(1.0, double(t.received) / double(t.total)) : 0.0;
}

// " 45%  12.3 MiB / ~27.4 MiB  5.10 MiB/s  0:03 left"
QString transferText(const AlbumTransfer& t, double speed) {
  // Stays empty while the total or the speed is unknown. With 10 of 30 MiB received at 5 MiB/s it
  // is 4 seconds. The finished case comes first, so that a speed of zero still shows no time left.
  std::optional<double> left;
  if (t.total > 0 && t.received >= t.total) {
    left = 0;
  } else if (t.total > 0 && speed > 0) {
    left = double(t.total - t.received) / speed;
  }
  const QString total =
      t.total > 0 ? (t.totalIsEstimate ? QStringLiteral("~") : QString()) + bytesText(t.total) : QStringLiteral("?");
  // The fixed field widths keep the columns in place as the numbers change. The percentage is cut,
  // not rounded: 999 of 1000 bytes shows 99%.
  return QStringLiteral("%1%  %2 / %3  %4/s  %5 left")
      .arg(int(fractionOf(t) * 100), 3)
      .arg(bytesText(t.received).rightJustified(9), total.leftJustified(10))
      .arg(bytesText(qint64(speed)).rightJustified(9))
      .arg(durationText(left).rightJustified(7));
}

int terminalColumns(FILE* out) {
  winsize size{};
  // The request fails when the stream is not a terminal; COLUMNS is used then, and 100 if that is
  // unset or not a positive number.
  if (::ioctl(::fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  const int columns = qEnvironmentVariableIntValue("COLUMNS");
  return columns > 0 ? columns : 100;
}

}  // namespace

ProgressDisplay::ProgressDisplay(FILE* out, bool live) : m_out(out), m_live(live) {}

void ProgressDisplay::write(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_out);
  std::fflush(m_out);
}

// Zero lines means no block is on the screen. The guard is needed because terminals take a count
// of 0 in this sequence as 1 and would erase a line above.
void ProgressDisplay::clearBlock() {
  // Back to the first line of the block, then clear to the end of the screen.
  if (m_blockLines > 0) write(QStringLiteral("\x1b[%1F\x1b[J").arg(m_blockLines));
  m_blockLines = 0;
}

void ProgressDisplay::update(const AlbumList& albums, double speed) {
  // Kept so that message() and finish() can draw the block again without being given the albums.
  m_last = albums;
  m_speed = speed;
  if (m_live) {
    redraw();
  } else {
    printChanges(albums);
  }
}

void ProgressDisplay::message(const QString& text) {
  // Log records and dialogs quote titles and paths.
  const QString line = terminalSafe(text) + QLatin1Char('\n');
  if (m_live) {
    clearBlock();
    write(line);
    if (!m_last.isEmpty()) redraw();
  } else {
    write(line);
  }
}

void ProgressDisplay::finish() {
  // Shows the last state once more. Forgetting the block afterwards keeps it on the screen, and
  // later messages are written as plain lines below it.
  if (m_live) redraw();
  m_live = false;
  m_blockLines = 0;
}

void ProgressDisplay::redraw() {
  // A line longer than the terminal would wrap, and the block could no longer be redrawn in place.
  const int columns = terminalColumns(m_out) - 1;
  Counts all;
  AlbumTransfer overall;
  QStringList albumLines;
  for (const AlbumModelPtr& a : m_last) {
    const Counts c = trackCounts(*a);
    all.done += c.done;
    all.total += c.total;
    const AlbumTransfer t = albumTransfer(*a);
    overall.received += t.received;
    overall.total += t.total;
    // One estimated album makes the sum an estimate too.
    overall.totalIsEstimate = overall.totalIsEstimate || t.totalIsEstimate;
    // While the store asks its downloads to wait, the countdown takes the state's place.
    const auto wait = storeWaitText(*a);
    const QString state = wait ? QStringLiteral("waiting ") + *wait : productStateName(a->currentState);
    const QString rest =
        QStringLiteral(" %1 %2  %3/%4").arg(fit(state, 14), transferText(t, a->downloadSpeed)).arg(c.done).arg(c.total);
    // The title gets what the rest leaves over, within 12 to 40 columns. If rest takes 77, a
    // terminal of 100 gives 99 - 2 - 77 = 20. One of 80 gives 0, raised to 12, and the outer cut()
    // then shortens the end of the line.
    const int titleWidth = std::clamp(columns - 2 - columnsOf(rest), 12, 40);
    albumLines << cut(QStringLiteral("  ") + fit(terminalSafe(a->title), titleWidth) + rest, columns);
  }
  const int filled = int(kBarWidth * fractionOf(overall));
  const QString head = QStringLiteral("[%1%2] %3  %4/%5 tracks")
                           .arg(QString(filled, QLatin1Char('#')), QString(kBarWidth - filled, QLatin1Char('-')),
                                transferText(overall, m_speed))
                           .arg(all.done)
                           .arg(all.total);
  QString block = cut(head, columns) + QLatin1Char('\n');
  for (const QString& line : albumLines) block += line + QLatin1Char('\n');
  // The new block is complete before the old one is erased, so the screen is empty only briefly.
  clearBlock();
  write(block);
  // One line per album plus the overall line. This has to equal the line breaks in block, or the
  // next clearBlock() erases too much or too little.
  m_blockLines = int(m_last.size()) + 1;
}

void ProgressDisplay::printChanges(const AlbumList& albums) {
  for (const AlbumModelPtr& a : albums) {
    auto albumState = m_states.find(a->id);
    if (albumState == m_states.end() || *albumState != a->currentState) {
      m_states.insert(a->id, a->currentState);
      write(QStringLiteral("album \"%1\": %2\n").arg(terminalSafe(a->title), productStateName(a->currentState)));
    }
    // A new wait shows once, with its length; its end shows as the next state changes.
    if (m_waits.value(a->id) != a->storeWaitUntil) {
      // Stored even if there is no text to show, so the same wait is not looked at again on each
      // update.
      m_waits.insert(a->id, a->storeWaitUntil);
      if (const auto wait = storeWaitText(*a))
        write(QStringLiteral("album \"%1\": waiting for the store %2\n").arg(terminalSafe(a->title), *wait));
    }
    for (qsizetype i = 0; i < a->tracks.size(); ++i) {
      const TrackModelPtr& t = a->tracks.at(i);
      // The index keeps tracks with equal titles apart, and the slash separates these keys from
      // the album ids in the same map.
      const QString key = a->id + QLatin1Char('/') + QString::number(i);
      auto trackState = m_states.find(key);
      if (trackState != m_states.end() && *trackState == t->currentState) continue;
      m_states.insert(key, t->currentState);
      // Counted from the album as it is now: when several tracks finish between two updates, their
      // lines show the same count.
      const Counts c = trackCounts(*a);
      const QString number = a->cdCount > 1 && t->trackDisc
                                 ? QStringLiteral("%1-%2").arg(*t->trackDisc).arg(t->trackNumber)
                                 : QString::number(t->trackNumber);
      write(QStringLiteral("track \"%1\" / %2 \"%3\": %4 (%5/%6 finished)\n")
                .arg(terminalSafe(a->title), number)
                .arg(terminalSafe(t->trackTitle), productStateName(t->currentState))
                .arg(c.done)
                .arg(c.total));
    }
  }
}

}  // namespace zd
