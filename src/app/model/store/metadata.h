#pragma once

#include "core/json.h"
#include "model/store/album.h"
#include "model/store/track.h"

#include <QList>

namespace zd {

// The albums and tracks a purchase token covers.
struct Metadata {
  QList<Album> albums;
  QList<Track> tracks;

  static Metadata fromJson(const Json& json);
  void writeJson(std::string& out) const;
  Json toJson() const;
  friend bool operator==(const Metadata&, const Metadata&) = default;
};

}  // namespace zd
