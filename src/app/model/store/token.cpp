/*
 * Joins the purchases, the metadata and the audio files of one purchase token into a single record
 * and converts it to and from JSON. The nested metadata object is handed on to Metadata::fromJson,
 * the lists to readJsonList.
 */
#include "model/store/token.h"

namespace zd {

Token Token::fromJson(const Json& json) {
  const JsonObjectReader r(json, "Token");
  Token t;
  t.purchaseToken = r.optText("purchase_token");
  t.status = r.optText("status");
  t.purchase = readJsonList<Purchase>(r.array("purchase"));
  t.metadata = Metadata::fromJson(r.object("metadata"));
  t.audios = readJsonList<Audio>(r.array("audios"));
  return t;
}

void Token::writeJson(std::string& out) const {
  JsonObjectWriter w(out);
  w.value("purchase_token", purchaseToken);
  w.value("status", status);
  w.list("purchase", purchase);
  w.object("metadata", metadata);
  w.list("audios", audios);
  w.finish();
}

Json Token::toJson() const { return jsonOfRecord(*this); }

}  // namespace zd
