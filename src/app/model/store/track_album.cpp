/*
 * Converts a track's album link, a text id and an integer id, between JSON and the struct, from a
 * document tree or from a pull reader.
 */
#include "model/store/track_album.h"

namespace zd {

TrackAlbum TrackAlbum::fromJson(const Json& json) {
  const JsonObjectReader r(json, "TrackAlbum");
  return TrackAlbum{r.optText("id"), r.optInt("zembra_id")};
}

bool TrackAlbum::read(JsonPullReader& in, TrackAlbum& out) {
  static constexpr JsonKeys<2> k("id", "zembra_id");
  // Every index other than that of "id" goes to zembraId, so a third key would need its own
  // branch.
  return in.object(k, 0, [&](int key) { return key == k["id"] ? in.sharedText(out.id) : in.integer(out.zembraId); });
}

void TrackAlbum::writeJson(std::string& out) const {
  JsonObjectWriter w(out);
  w.value("id", id);
  w.value("zembra_id", zembraId);
  w.finish();
}

Json TrackAlbum::toJson() const { return jsonOfRecord(*this); }

}  // namespace zd
