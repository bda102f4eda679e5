#pragma once

#include "core/json.h"
#include "core/json_pull_reader.h"
#include "model/product_state.h"
#include "model/store/purchase.h"
#include "model/store/track.h"

#include <QString>

#include <memory>
#include <optional>

namespace zd {

// A track as it is downloaded, converted, tagged and stored.
class TrackModel {
 public:
  QString trackId;
  QString trackTitle;
  std::optional<QString> trackOriginalTitle;
  qint64 trackNumber = 0;
  std::optional<QString> trackArtist;
  std::optional<QString> trackPerformer;
  std::optional<QString> trackComposer;
  std::optional<QString> trackGenre;
  std::optional<QString> copyright;
  std::optional<qint64> trackDisc;
  std::optional<QString> trackVersion;
  std::optional<QString> trackWork;
  std::optional<QString> extension;
  std::optional<QString> releaseDate;
  Track trackData;
  std::optional<QString> token;
  std::optional<QString> size;
  std::optional<QString> selectedFormat;
  std::optional<QString> downloadUrl;
  std::optional<qint64> downloadDate;  // milliseconds since 1970
  std::optional<QString> downloadFolder;
  std::optional<QString> downloadFilename;
  ProductState currentState = ProductState::idle;
  std::optional<qint64> samplingRate;
  std::optional<qint64> bitDepth;
  std::optional<QString> outputFolder;
  std::optional<QString> isrc;
  int retryCount = 0;  // not persisted
  // The download of this run: bytes in the file so far and its expected size
  // (not persisted).
  qint64 bytesReceived = 0;
  std::optional<qint64> bytesTotal;

  // A new track from the store's record. Throws DecodeError when the store
  // track has no "id" or no "title".
  static std::shared_ptr<TrackModel> create(const Track& track, const QString& albumArtists,
                                            const std::optional<QString>& downloadUrl,
                                            const std::optional<QString>& trackToken, const QString& extension,
                                            const QString& audioFormat, const std::optional<QString>& genre,
                                            const std::optional<QString>& releaseDate,
                                            const std::optional<Purchase>& purchase);

  // "24Bit - 96kHz"
  QString quality() const;
  bool isHiRes() const;

  // Paths derived on each read (model_paths.cpp); absent when a part is.
  std::optional<QString> downloadFullPath() const;  // downloadFolder / downloadFilename
  std::optional<QString> outputFullPath() const;    // outputFolder / downloadFilename

  // Persisted form: every key in field order, absent values as null.
  void writeJson(std::string& out) const;
  Json toMap() const;
  QString toJson() const;
  // Throws DecodeError when a required key is missing or a value has the wrong kind.
  static std::shared_ptr<TrackModel> fromMap(const Json& map);
  // The same from stored text, without a document tree (see JsonPullReader); null when it cannot.
  static std::shared_ptr<TrackModel> read(JsonPullReader& in);
};

using TrackModelPtr = std::shared_ptr<TrackModel>;

}  // namespace zd
