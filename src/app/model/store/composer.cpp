/*
 * Converts a record with one optional text between JSON and the struct, either from a document
 * tree or straight from a pull reader.
 */
#include "model/store/composer.h"

namespace zd {

Composer Composer::fromJson(const Json& json) {
  const JsonObjectReader r(json, "Composer");
  return Composer{r.optText("name")};
}

bool Composer::read(JsonPullReader& in, Composer& out) {
  static constexpr JsonKeys<1> k("name");
  // The table has a single key, so the callback ignores the index.
  return in.object(k, 0, [&](int) { return in.sharedText(out.name); });
}

void Composer::writeJson(std::string& out) const {
  JsonObjectWriter w(out);
  w.value("name", name);
  w.finish();
}

Json Composer::toJson() const { return jsonOfRecord(*this); }

}  // namespace zd
