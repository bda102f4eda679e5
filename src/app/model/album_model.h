#pragma once

#include "core/json.h"
#include "model/goodie_model.h"
#include "model/product_state.h"
#include "model/store/album.h"
#include "model/store/goodie.h"
#include "model/store/purchase.h"
#include "model/track_model.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zd {

// An album with its tracks and extras, from intake to the download history.
// Owned by the list that holds it; services change it in place.
class AlbumModel {
 public:
  QString id;
  QString zembraId;
  QString title;
  std::optional<QString> originalTitle;
  std::optional<QString> version;
  std::optional<QString> artist;
  std::optional<QString> cover;
  std::optional<QString> type;
  std::optional<QString> size;
  std::optional<qint64> trackCount;
  qint64 cdCount = 1;
  std::optional<QString> releaseDate;
  std::optional<QString> genre;
  QList<TrackModelPtr> tracks;
  QList<GoodieModelPtr> goodies;
  Album albumData;
  std::optional<QString> format;
  ProductState currentState = ProductState::idle;
  std::optional<QString> outputFolder;
  std::optional<QString> downloadFolder;
  std::optional<qint64> downloadDate;  // milliseconds since 1970
  std::optional<qint64> samplingRate;
  std::optional<qint64> bitDepth;
  std::optional<QString> baseFolder;
  std::optional<QString> selectedFormat;
  bool isExpanded = false;
  bool isPreorder = false;
  std::optional<QString> originalCover;
  double downloadSpeed = 0;  // bytes per second of its track downloads (not persisted)
  bool downloadAgain = false;  // the user asked for it whatever is on the disk (not persisted)
  // Milliseconds since 1970 until which the store asked its queued downloads
  // to wait; 0 when none waits (not persisted).
  qint64 storeWaitUntil = 0;

  // A new album from the store's record, without tracks (the intake adds
  // them). Throws DecodeError when the store album has no "id" or no "title".
  static std::shared_ptr<AlbumModel> create(const Album& album, qint64 cdCount, const QString& audioFormat,
                                            const QString& storageLocation, const QList<Goodie>& goodies,
                                            const std::optional<Purchase>& purchase);

  // "24-Bit - 96 kHz"
  QString quality() const;
  bool isHiRes() const;
  // The tracks on the given disc, in list order.
  QList<TrackModelPtr> getCdTracks(qint64 disc) const;

  // Paths derived on each read (model_paths.cpp); absent when a part is.
  std::optional<QString> coverTmpPath() const;          // downloadFolder / "folder.jpg", with a cover
  std::optional<QString> originalCoverTmpPath() const;  // downloadFolder / "cover.jpg", with an original cover
  std::optional<QString> originalCoverPath() const;     // outputFolder / "cover.jpg", with an original cover
  std::optional<QString> goodiesFolder() const;         // outputFolder / "goodies"

  // Persisted form: every key in field order, absent values as null, tracks
  // and goodies as arrays of their maps.
  void writeJson(std::string& out) const;
  Json toMap() const;
  QString toJson() const;
  std::string toJsonUtf8() const;
  // Throw DecodeError when a required key is missing, a value has the wrong
  // kind or a state is unknown; nothing partly read is returned.
  static std::shared_ptr<AlbumModel> fromMap(const Json& map);
  static std::shared_ptr<AlbumModel> fromJson(const QString& text);
  // Reads the text without a document tree when it has the form writeJson
  // produces, and through fromMap otherwise.
  static std::shared_ptr<AlbumModel> fromJson(std::string_view text);
  // The pull reading alone: null when the text is not in the written form,
  // so that the caller reads it with the full parser.
  static std::shared_ptr<AlbumModel> read(JsonPullReader& in);

  // The distinct names of the artists, first seen first, joined with the
  // separator; an artist without a name counts as "null".
  static QString artistNames(const Album& album, const QString& separator);
};

using AlbumModelPtr = std::shared_ptr<AlbumModel>;
using AlbumList = QList<AlbumModelPtr>;

}  // namespace zd
