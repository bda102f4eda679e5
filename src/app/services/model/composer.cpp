#include "services/model/composer.h"

namespace zd {

Composer Composer::fromJson(const Json& json) {
  const JsonObjectReader r(json, "Composer");
  return Composer{r.optText("name")};
}

Json Composer::toJson() const {
  Json j = Json::object();
  j["name"] = jsonOf(name);
  return j;
}

}  // namespace zd
