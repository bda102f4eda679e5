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

Json Album::toJson() const {
  Json j = Json::object();
  j["id"] = jsonOf(id);
  j["upc"] = jsonOf(upc);
  j["title"] = jsonOf(title);
  j["version"] = jsonOf(version);
  j["released_at"] = jsonOf(releasedAt);
  j["tracks_count"] = jsonOf(tracksCount);
  j["zembra_id"] = jsonOf(zembraId);
  j["image"] = image.toJson();
  j["artists"] = writeJsonList(artists);
  j["genre"] = genre.toJson();
  j["goodies"] = writeJsonList(goodies);
  return j;
}

}  // namespace zd
