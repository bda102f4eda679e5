#pragma once

#include "model/album_model.h"

#include <QHash>
#include <QString>

#include <cstdio>
#include <optional>

namespace zd {

// What the headless mode shows on standard error while it works. On a
// terminal: a live block redrawn in place, an overall line and one line per
// album, each with its bar, bytes done and expected, speed, time left and
// tracks done. Otherwise: one line per album or track state change, so that a
// log or a pipe reads as a history.
class ProgressDisplay {
 public:
  ProgressDisplay(FILE* out, bool live);

  // Shows the current state of the albums this run works on; `speed` is the
  // bytes per second of all downloads together.
  void update(const AlbumList& albums, double speed = 0);
  // A line printed above the live block (log records, dialogs).
  void message(const QString& line);
  // Leaves the last block on the screen and stops redrawing.
  void finish();

  bool isLive() const { return m_live; }

  // "512 B", "12.3 KiB", "45.6 MiB", "1.23 GiB"
  static QString bytesText(qint64 bytes);
  // "0:42", "12:05", "1:02:03"; "--:--" when it cannot be told.
  static QString durationText(std::optional<double> seconds);

 private:
  void redraw();
  void printChanges(const AlbumList& albums);
  void write(const QString& text);
  void clearBlock();

  FILE* m_out;
  bool m_live;
  int m_blockLines = 0;
  AlbumList m_last;
  double m_speed = 0;
  QHash<QString, ProductState> m_states;  // by album id, and album id + "/" + track index
};

}  // namespace zd
