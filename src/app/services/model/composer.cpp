/*
 * Reads and writes a record with a single name; toJson leaves the building of the value to
 * jsonOfRecord.
 */
#include "services/model/composer.h"

namespace zd {

Composer Composer::fromJson(const Json& json) {
  const JsonObjectReader r(json, "Composer");
  return Composer{r.optText("name")};
}

void Composer::writeJson(std::string& out) const {
  JsonObjectWriter w(out);
  w.value("name", name);
  w.finish();
}

Json Composer::toJson() const { return jsonOfRecord(*this); }

}  // namespace zd
