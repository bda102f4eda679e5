/*
 * Converts a purchase to and from JSON and keeps its id as text.
 */
#include "services/model/purchase.h"

namespace zd {

Purchase Purchase::fromJson(const Json& json) {
  const JsonObjectReader r(json, "Purchase");
  Purchase p;
  // A string id is taken without its quotes, another value as its JSON text: "42" and 42 both
  // become the text 42, which toJson writes as a string.
  if (const Json* id = r.find("id")) {
    p.id = id->is_string() ? toQString(id->get_ref<const std::string&>()) : toQString(dumpJson(*id));
  }
  p.channelCount = r.optInt("channel_count");
  p.type = r.optText("type");
  p.offer = r.optText("offer");
  p.samplingRate = r.optInt("sampling_rate");
  p.bitDepth = r.optInt("bit_depth");
  return p;
}

Json Purchase::toJson() const {
  Json j = Json::object();
  j["id"] = id.toStdString();
  j["channel_count"] = jsonOf(channelCount);
  j["type"] = jsonOf(type);
  j["offer"] = jsonOf(offer);
  j["sampling_rate"] = jsonOf(samplingRate);
  j["bit_depth"] = jsonOf(bitDepth);
  return j;
}

}  // namespace zd
