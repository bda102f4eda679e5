/*
 * Converts a list of albums and a list of tracks to and from JSON, element by element through
 * their own types.
 */
#include "services/model/metadata.h"

namespace zd {

Metadata Metadata::fromJson(const Json& json) {
  const JsonObjectReader r(json, "Metadata");
  return Metadata{readJsonList<Album>(r.array("albums")), readJsonList<Track>(r.array("tracks"))};
}

Json Metadata::toJson() const {
  Json j = Json::object();
  j["albums"] = writeJsonList(albums);
  j["tracks"] = writeJsonList(tracks);
  return j;
}

}  // namespace zd
