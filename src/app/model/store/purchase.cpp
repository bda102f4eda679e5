/*
 * Converts a bought offer between JSON and the struct. All fields but the id are optional; the id
 * is always a text, whatever kind came in.
 */
#include "model/store/purchase.h"

namespace zd {

Purchase Purchase::fromJson(const Json& json) {
  const JsonObjectReader r(json, "Purchase");
  Purchase p;
  if (const Json* id = r.find("id")) {
    // A string is taken without its JSON quotes and other kinds are dumped, so 42 and "42" both
    // become the text 42.
    p.id = id->is_string() ? toQString(id->get_ref<const std::string&>()) : toQString(dumpJson(*id));
  }
  p.channelCount = r.optInt("channel_count");
  p.type = r.optText("type");
  p.offer = r.optText("offer");
  p.samplingRate = r.optInt("sampling_rate");
  p.bitDepth = r.optInt("bit_depth");
  return p;
}

void Purchase::writeJson(std::string& out) const {
  JsonObjectWriter w(out);
  w.value("id", id);
  w.value("channel_count", channelCount);
  w.value("type", type);
  w.value("offer", offer);
  w.value("sampling_rate", samplingRate);
  w.value("bit_depth", bitDepth);
  w.finish();
}

Json Purchase::toJson() const { return jsonOfRecord(*this); }

}  // namespace zd
