#include "services/model/image.h"

namespace zd {

Image Image::fromJson(const Json& json) {
  const JsonObjectReader r(json, "Image");
  return Image{r.optText("large"), r.optText("small"), r.optText("thumbnail"), r.optText("original")};
}

Json Image::toJson() const {
  Json j = Json::object();
  j["large"] = jsonOf(large);
  j["small"] = jsonOf(small);
  j["thumbnail"] = jsonOf(thumbnail);
  j["original"] = jsonOf(original);
  return j;
}

}  // namespace zd
