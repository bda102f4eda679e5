/*
 * Hands out the single Globals object, built at the first call.
 */
#include "core/globals.h"

namespace zd {

Globals& globals() {
  static Globals g;
  return g;
}

}  // namespace zd
