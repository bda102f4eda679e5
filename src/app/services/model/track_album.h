#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

namespace zd {

// A track's link to its album.
struct TrackAlbum {
  std::optional<QString> id;
  std::optional<qint64> zembraId;

  static TrackAlbum fromJson(const Json& json);
  void writeJson(std::string& out) const;
  Json toJson() const;
  friend bool operator==(const TrackAlbum&, const TrackAlbum&) = default;
};

}  // namespace zd
