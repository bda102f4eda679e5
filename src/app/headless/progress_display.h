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
  QHash<QString, qint64> m_waits;         // by album id: the end of the store's wait last told
};

}  // namespace zd
