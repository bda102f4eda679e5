/*
 * Converts one audio record between a parsed JSON object and the struct, with the same five keys
 * in both directions. A key added to fromJson belongs in writeJson too, or its value is lost on
 * output.
 */
#include "model/store/audio.h"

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

void Audio::writeJson(std::string& out) const {
  JsonObjectWriter w(out);
  w.value("track_id", trackId);
  w.value("purchase_offer", purchaseOffer);
  w.value("mime_type", mimeType);
  w.value("url", url);
  w.value("track_token", trackToken);
  w.finish();
}

Json Audio::toJson() const { return jsonOfRecord(*this); }

}  // namespace zd
