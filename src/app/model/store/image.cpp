/*
 * Converts the four optional cover texts between JSON and the struct, from a document tree or from
 * a pull reader.
 */
#include "model/store/image.h"

namespace zd {

Image Image::fromJson(const Json& json) {
  const JsonObjectReader r(json, "Image");
  // The values are matched to the fields by position, so they must follow the declaration order in
  // the header. All four have the same type, so a swapped pair would still compile.
  return Image{r.optText("large"), r.optText("small"), r.optText("thumbnail"), r.optText("original")};
}

bool Image::read(JsonPullReader& in, Image& out) {
  static constexpr JsonKeys<4> k("large", "small", "thumbnail", "original");
  return in.object(k, 0, [&](int key) {
    switch (key) {
      case k["large"]:
        return in.text(out.large);
      case k["small"]:
        return in.text(out.small);
      case k["thumbnail"]:
        return in.text(out.thumbnail);
      case k["original"]:
        return in.text(out.original);
    }
    return false;
  });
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
