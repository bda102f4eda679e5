#include "services/model/track_album.h"

namespace zd {

TrackAlbum TrackAlbum::fromJson(const Json& json) {
  const JsonObjectReader r(json, "TrackAlbum");
  return TrackAlbum{r.optText("id"), r.optInt("zembra_id")};
}

Json TrackAlbum::toJson() const {
  Json j = Json::object();
  j["id"] = jsonOf(id);
  j["zembra_id"] = jsonOf(zembraId);
  return j;
}

}  // namespace zd
