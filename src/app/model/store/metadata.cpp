/*
 * Converts a pair of lists, albums and tracks, to and from one JSON object. Both keys are read as
 * arrays, not as optional values.
 */
#include "model/store/metadata.h"

namespace zd {

Metadata Metadata::fromJson(const Json& json) {
  const JsonObjectReader r(json, "Metadata");
  return Metadata{readJsonList<Album>(r.array("albums")), readJsonList<Track>(r.array("tracks"))};
}

void Metadata::writeJson(std::string& out) const {
  JsonObjectWriter w(out);
  w.list("albums", albums);
  w.list("tracks", tracks);
  w.finish();
}

Json Metadata::toJson() const { return jsonOfRecord(*this); }

}  // namespace zd
