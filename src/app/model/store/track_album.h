#pragma once

#include "core/json.h"
#include "core/json_pull_reader.h"

#include <QString>

#include <optional>

namespace zd {

// A track's link to its album.
struct TrackAlbum {
  std::optional<QString> id;
  std::optional<qint64> zembraId;

  static TrackAlbum fromJson(const Json& json);
  // The same from stored text, without a document tree (see JsonPullReader).
  static bool read(JsonPullReader& in, TrackAlbum& out);
  void writeJson(std::string& out) const;
  Json toJson() const;
  friend bool operator==(const TrackAlbum&, const TrackAlbum&) = default;
};

}  // namespace zd
