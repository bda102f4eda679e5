#pragma once

#include "core/download_manager/download_job.h"
#include "model/product_model.h"

#include <QString>

#include <optional>

namespace zd {

// The rules of the download pipeline that depend on nothing but the models:
// state mapping, album-state derivation, counters, the conversion decision
// and the retry arithmetic. The service applies them; tests read them as tables.
namespace rules {

// A state reported by a download task as the state of its album, track or goodie.
ProductState productStateOf(DownloadState state);

// Albums in these states are started by downloadProducts: idle, paused,
// error and canceled.
bool isStartable(ProductState state);
// Work is under way: queued, downloading, converting or tagging a file, or an
// album whose files are. Albums in these states count as in progress; a track
// or extra in one of them keeps the service busy.
bool isUnderWay(ProductState state);
// Albums that count as still to download: idle, pending, paused, error.
bool isToDownload(ProductState state);
// Albums that count as finished: finished and canceled.
bool countsAsFinished(ProductState state);
// Nothing more will happen by itself: finished, canceled or error. Such
// albums are removed by clearFinished; such tracks keep their state at start-up.
bool hasEnded(ProductState state);

// The album's state derived from its tracks (and its goodies when they are
// downloaded): error as soon as one is in error, pending while all are,
// inprogress until every track is finished, then finished.
ProductState deriveAlbumState(const AlbumModel& album, bool goodiesDownload);

struct ListCounts {
  int awaiting = 0;    // waiting albums in state idle
  int toDownload = 0;  // idle, pending, paused or error
  int inProgress = 0;  // anything but idle, paused, finished, error and canceled
  int finished = 0;    // finished or canceled
  friend bool operator==(const ListCounts&, const ListCounts&) = default;
};
ListCounts countLists(const AlbumList& awaiting, const AlbumList& downloads);

// The controls of the download queue.
enum class DownloadButton { start, pause, resume };        // label and icon of the main button
enum class DownloadAction { none, start, pause, resume };  // what pressing it does
struct QueueControls {
  DownloadButton button = DownloadButton::start;
  DownloadAction press = DownloadAction::none;
  bool canRemoveFinished = false;  // "Empty downloaded content"
  bool canClearQueue = false;      // "Clear the queue"
  friend bool operator==(const QueueControls&, const QueueControls&) = default;
};
QueueControls queueControls(const AlbumList& downloads, bool isPaused);

// The codec a file holds, by its extension (with or without the dot), as the
// store's audio types map onto extensions: ".m4a" comes only from ALAC.
QString sourceCodec(const QString& extension);
// The codec a target format writes ("flac", "alac", "pcm", "mp3", "aac").
QString targetCodec(const QString& formatName);

struct ConversionDecision {
  bool needsConversion = true;
  std::optional<QString> logLine;  // written at FINER when the conversion is bypassed
};
// Whether a downloaded file must be converted to the track's selected format.
// The file counts as already in that format only when both its extension and
// its codec match: an ALAC ".m4a" is not an AAC ".m4a".
ConversionDecision conversionDecision(const QString& downloadPath, const std::optional<QString>& selectedFormat,
                                      bool trackIsHiRes);

// A failed track download is retried while its counter is below this.
inline constexpr int kMaxRetryCount = 3;
// Whether a failure with this counter is final (no further automatic retry).
inline bool isFinalFailure(int retryCount) { return retryCount >= kMaxRetryCount; }

}  // namespace rules
}  // namespace zd
