/*
 * Reads an album from JSON and writes it back under the same keys, with cover, artists, genre and
 * goodies converted through their own types.
 */
#include "services/model/album.h"

namespace zd {

Album Album::fromJson(const Json& json) {
  const JsonObjectReader r(json, "Album");
  Album a;
  a.id = r.optText("id");
  a.upc = r.optText("upc");
  a.title = r.optText("title");
  a.version = r.optText("version");
  a.releasedAt = r.optInt("released_at");
  a.tracksCount = r.optInt("tracks_count");
  a.zembraId = r.optInt("zembra_id");
  a.image = Image::fromJson(r.object("image"));
  a.artists = readJsonList<Composer>(r.array("artists"));
  a.genre = Genre::fromJson(r.object("genre"));
  a.goodies = readJsonList<Goodie>(r.array("goodies"));
  return a;
}

// A key here has to match the one in fromJson: a value written under another name would not be
// found when the record is read back.
void Album::writeJson(std::string& out) const {
  JsonObjectWriter w(out);
  w.value("id", id);
  w.value("upc", upc);
  w.value("title", title);
  w.value("version", version);
  w.value("released_at", releasedAt);
  w.value("tracks_count", tracksCount);
  w.value("zembra_id", zembraId);
  w.object("image", image);
  w.list("artists", artists);
  w.object("genre", genre);
  w.list("goodies", goodies);
  w.finish();
}

Json Album::toJson() const { return jsonOfRecord(*this); }

}  // namespace zd
