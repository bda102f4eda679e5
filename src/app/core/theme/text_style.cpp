/*
 * Turns a style into a QFont; an empty family keeps the application font's.
 */
#include "core/theme/text_style.h"

namespace zd {

QFont TextStyle::font() const {
  QFont f;
  if (!family.isEmpty()) f.setFamilies({family});
  f.setPixelSize(size);
  f.setWeight(static_cast<QFont::Weight>(weight));
  return f;
}

}  // namespace zd
