/*
 * Converts an audio record to and from a JSON object.
 */
#include "services/model/audio.h"

namespace zd {

Audio Audio::fromJson(const Json& json) {
  const JsonObjectReader r(json, "Audio");
  Audio a;
  a.trackId = r.optInt("track_id");
  a.purchaseOffer = r.optText("purchase_offer");
  a.mimeType = r.optText("mime_type");
  a.url = r.optText("url");
  a.trackToken = r.optText("track_token");
  return a;
}

// Builds the value key by key, with jsonOf converting each field; the keys have to stay those that
// fromJson reads.
Json Audio::toJson() const {
  Json j = Json::object();
  j["track_id"] = jsonOf(trackId);
  j["purchase_offer"] = jsonOf(purchaseOffer);
  j["mime_type"] = jsonOf(mimeType);
  j["url"] = jsonOf(url);
  j["track_token"] = jsonOf(trackToken);
  return j;
}

}  // namespace zd
