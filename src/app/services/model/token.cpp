/*
 * Converts a token record with its purchases, metadata and audios to and from JSON. The nested
 * records are converted by their own types, so a new field in one of them needs no change here.
 */
#include "services/model/token.h"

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

Json Token::toJson() const {
  Json j = Json::object();
  j["purchase_token"] = jsonOf(purchaseToken);
  j["status"] = jsonOf(status);
  j["purchase"] = writeJsonList(purchase);
  j["metadata"] = metadata.toJson();
  j["audios"] = writeJsonList(audios);
  return j;
}

}  // namespace zd
