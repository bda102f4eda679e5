/*
 * Converts an album extra between JSON and the struct, from a document tree or from a pull reader.
 * The same six keys appear in fromJson, read and writeJson, and the three must stay in step.
 */
#include "model/store/goodie.h"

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

bool Goodie::read(JsonPullReader& in, Goodie& out) {
  static constexpr JsonKeys<6> k("id", "file_format_id", "name", "description", "url", "original_url");
  // The mask is 0 because every field here is optional, as in fromJson. The callback gets a key's
  // index in the table and fills the matching field.
  return in.object(k, 0, [&](int key) {
    switch (key) {
      case k["id"]:
        return in.integer(out.id);
      case k["file_format_id"]:
        return in.integer(out.fileFormatId);
      case k["name"]:
        return in.text(out.name);
      case k["description"]:
        return in.text(out.description);
      case k["url"]:
        return in.text(out.url);
      case k["original_url"]:
        return in.text(out.originalUrl);
    }
    // Reached only for an index that none of the six cases handles.
    return false;
  });
}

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
