#include "services/model/goodie.h"

namespace zd {

Goodie Goodie::fromJson(const Json& json) {
  const JsonObjectReader r(json, "Goodie");
  Goodie g;
  g.id = r.optInt("id");
  g.fileFormatId = r.optInt("file_format_id");
  g.name = r.optText("name");
  g.description = r.optText("description");
  g.url = r.optText("url");
  g.originalUrl = r.optText("original_url");
  return g;
}

Json Goodie::toJson() const {
  Json j = Json::object();
  j["id"] = jsonOf(id);
  j["file_format_id"] = jsonOf(fileFormatId);
  j["name"] = jsonOf(name);
  j["description"] = jsonOf(description);
  j["url"] = jsonOf(url);
  j["original_url"] = jsonOf(originalUrl);
  return j;
}

}  // namespace zd
