/*
 * Holds decisions of the download pipeline as functions of their arguments, without state of their
 * own. Task states are mapped to product states, the predicates sort product states into groups,
 * countLists applies those groups to the lists, and queueControls turns the counts into the main
 * button and its action. deriveAlbumState sums up an album from its parts. Separately,
 * conversionDecision compares a file's extension and codec with the selected format.
 */
#include "services/download/state_rules.h"

#include "model/audio_format.h"

#include <QFileInfo>

namespace zd::rules {

// A finished task becomes downloaded, not finished: the file may still be converted and tagged,
// and isUnderWay counts downloaded as work going on.
ProductState productStateOf(DownloadState state) {
  switch (state) {
    case DownloadState::inQueue:
      return ProductState::pending;
    case DownloadState::downloading:
      return ProductState::downloading;
    case DownloadState::paused:
      return ProductState::paused;
    case DownloadState::failed:
      return ProductState::error;
    case DownloadState::finished:
      return ProductState::downloaded;
    case DownloadState::canceled:
      return ProductState::canceled;
  }
  return ProductState::error;
}

bool isStartable(ProductState state) {
  return state == ProductState::idle || state == ProductState::paused || state == ProductState::error ||
         state == ProductState::canceled;
}

bool isUnderWay(ProductState state) {
  switch (state) {
    case ProductState::pending:
    case ProductState::downloading:
    case ProductState::downloaded:
    case ProductState::converting:
    case ProductState::converted:
    case ProductState::inprogress:
    case ProductState::addingMetadata:
      return true;
    case ProductState::idle:
    case ProductState::paused:
    case ProductState::finished:
    case ProductState::canceled:
    case ProductState::error:
      return false;
  }
  return false;
}

// The groups overlap: a pending album is still to download and also under way. Canceled is not in
// this group, though isStartable accepts it.
bool isToDownload(ProductState state) {
  return state == ProductState::idle || state == ProductState::pending || state == ProductState::paused ||
         state == ProductState::error;
}

bool countsAsFinished(ProductState state) { return state == ProductState::finished || state == ProductState::canceled; }

bool hasEnded(ProductState state) { return countsAsFinished(state) || state == ProductState::error; }

// Goodies can cause an error or end the pending state, but the finished test looks at tracks
// alone. An album with nothing to check stays pending. One finished and one pending track give
// inprogress.
ProductState deriveAlbumState(const AlbumModel& album, bool goodiesDownload) {
  bool allPending = true;
  if (goodiesDownload) {
    for (const auto& goodie : album.goodies) {
      if (goodie->currentState != ProductState::pending) allPending = false;
      if (goodie->currentState == ProductState::error) return ProductState::error;
    }
  }
  for (const auto& track : album.tracks) {
    if (track->currentState != ProductState::pending) allPending = false;
    if (track->currentState == ProductState::error) return ProductState::error;
  }
  if (allPending) return ProductState::pending;
  for (const auto& track : album.tracks) {
    if (track->currentState != ProductState::finished) return ProductState::inprogress;
  }
  return ProductState::finished;
}

ListCounts countLists(const AlbumList& awaiting, const AlbumList& downloads) {
  ListCounts c;
  for (const auto& album : awaiting) {
    if (album->currentState == ProductState::idle) ++c.awaiting;
  }
  for (const auto& album : downloads) {
    const ProductState s = album->currentState;
    if (isToDownload(s)) ++c.toDownload;
    if (isUnderWay(s)) ++c.inProgress;
    if (countsAsFinished(s)) ++c.finished;
  }
  return c;
}

QueueControls queueControls(const AlbumList& downloads, bool isPaused) {
  const ListCounts c = countLists({}, downloads);
  QueueControls controls;
  // The pause flag is tested first, so a paused queue offers resume even while albums are in
  // progress.
  if (isPaused) {
    controls.button = DownloadButton::resume;
    controls.press = DownloadAction::resume;
  } else if (c.inProgress > 0) {
    controls.button = DownloadButton::pause;
    controls.press = DownloadAction::pause;
  } else {
    controls.button = DownloadButton::start;
    controls.press = c.toDownload > 0 ? DownloadAction::start : DownloadAction::none;
  }
  controls.canRemoveFinished = c.finished > 0;
  controls.canClearQueue = !downloads.isEmpty();
  return controls;
}

// An unlisted extension is returned in lower case without its dot. An empty one gives an empty
// codec, equal to targetCodec's answer for an unknown name; conversionDecision rules that match
// out by requiring a known format and equal extensions too.
QString sourceCodec(const QString& extension) {
  QString ext = extension.toLower();
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  if (ext == QLatin1String("flac")) return QStringLiteral("flac");
  if (ext == QLatin1String("m4a")) return QStringLiteral("alac");
  if (ext == QLatin1String("wav") || ext == QLatin1String("aif") || ext == QLatin1String("aiff"))
    return QStringLiteral("pcm");
  if (ext == QLatin1String("mp3")) return QStringLiteral("mp3");
  return ext;
}

QString targetCodec(const QString& formatName) {
  if (formatName.startsWith(QLatin1String("FLAC"))) return QStringLiteral("flac");
  if (formatName.startsWith(QLatin1String("ALAC"))) return QStringLiteral("alac");
  if (formatName.startsWith(QLatin1String("AIFF")) || formatName.startsWith(QLatin1String("WAV")))
    return QStringLiteral("pcm");
  if (formatName == QLatin1String("MP3")) return QStringLiteral("mp3");
  if (formatName == QLatin1String("AAC")) return QStringLiteral("aac");
  return {};
}

ConversionDecision conversionDecision(const QString& downloadPath, const std::optional<QString>& selectedFormat,
                                      bool trackIsHiRes) {
  const QString name = selectedFormat.value_or(QString());
  const std::optional<AudioFormat> format = AudioFormat::byName(name);
  const QString suffix = QFileInfo(downloadPath).suffix();
  const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
  const bool sameExtension = format && extension == QLatin1Char('.') + format->fileExtension;
  const bool sameFormat = sameExtension && sourceCodec(extension) == targetCodec(name);
  const bool cdTarget = name.endsWith(QLatin1String(" CD"));
  if (!sameFormat) return {true, std::nullopt};
  if (!cdTarget) return {false, QStringLiteral("Track already in the desired format. Bypassing conversion.")};
  // Extension and codec match here, so only the resolution can call for work: for a target such as
  // FLAC CD, a hi-res FLAC file is converted and any other is kept.
  if (trackIsHiRes) return {true, std::nullopt};
  return {false, QStringLiteral("Track already in CD Quality. Bypassing conversion.")};
}

}  // namespace zd::rules
