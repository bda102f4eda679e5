/*
 * Converts the cover addresses to and from JSON.
 */
#include "services/model/image.h"

namespace zd {

Image Image::fromJson(const Json& json) {
  const JsonObjectReader r(json, "Image");
  // The order follows the members of the struct: all have the same type, so swapped values would
  // still compile.
  return Image{r.optText("large"), r.optText("small"), r.optText("thumbnail"), r.optText("original")};
}

void Image::writeJson(std::string& out) const {
  JsonObjectWriter w(out);
  w.value("large", large);
  w.value("small", small);
  w.value("thumbnail", thumbnail);
  w.value("original", original);
  w.finish();
}

Json Image::toJson() const { return jsonOfRecord(*this); }

}  // namespace zd
