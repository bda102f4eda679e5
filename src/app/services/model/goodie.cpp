/*
 * Reads an album extra from JSON and writes it back under the same keys.
 */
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

// Writes into the caller's string; a field added to the record needs a line here and one in
// fromJson, or its value is lost on the way.
void Goodie::writeJson(std::string& out) const {
  JsonObjectWriter w(out);
  w.value("id", id);
  w.value("file_format_id", fileFormatId);
  w.value("name", name);
  w.value("description", description);
  w.value("url", url);
  w.value("original_url", originalUrl);
  w.finish();
}

Json Goodie::toJson() const { return jsonOfRecord(*this); }

}  // namespace zd
