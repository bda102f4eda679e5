#pragma once

#include "core/json.h"
#include "core/json_pull_reader.h"
#include "model/store/composer.h"
#include "model/store/genre.h"
#include "model/store/track_album.h"

#include <QString>

#include <optional>

namespace zd {

// A track as the store describes it.
struct Track {
  std::optional<qint64> id;
  std::optional<QString> isrc;
  std::optional<QString> title;
  std::optional<QString> version;
  std::optional<QString> work;
  std::optional<qint64> trackDisc;
  std::optional<qint64> trackPosition;
  TrackAlbum album;
  Composer composer;
  Composer performer;
  std::optional<QString> copyright;
  // The key may be missing; when present it must hold an object.
  std::optional<Genre> genre;
  std::optional<QString> uits;

  static Track fromJson(const Json& json);
  // The same from stored text, without a document tree (see JsonPullReader).
  static bool read(JsonPullReader& in, Track& out);
  // A track without a genre is written without the "genre" key.
  void writeJson(std::string& out) const;
  Json toJson() const;
  friend bool operator==(const Track&, const Track&) = default;
};

}  // namespace zd
