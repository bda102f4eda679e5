/*
 * Maps product states to and from their stored text through one table of names indexed by the
 * enum's value. Both readers search that table linearly, but they report an unknown name
 * differently: productStateFromText throws, while readProductState stops the pull reader.
 */
#include "model/product_state.h"

#include "core/json.h"
#include "core/json_pull_reader.h"

namespace zd {

namespace {
// Must keep the order of the enum: finished has the value 7 and finds its name at index 7.
const char* const kNames[] = {"idle",      "downloading", "downloaded", "paused", "pending",    "converting",
                              "converted", "finished",    "canceled",   "error",  "inprogress", "addingMetadata"};
}

const QList<ProductState>& allProductStates() {
  static const QList<ProductState> states = [] {
    QList<ProductState> list;
    // Relies on values that run from 0 without gaps and on addingMetadata being the last; a state
    // placed after it would be missed here and by both readers.
    for (int i = 0; i <= int(ProductState::addingMetadata); ++i) list.append(ProductState(i));
    return list;
  }();
  return states;
}

QString productStateName(ProductState state) { return QString::fromLatin1(kNames[int(state)]); }

QString productStateText(ProductState state) { return QStringLiteral("ProductState.") + productStateName(state); }

ProductState productStateFromText(const QString& text) {
  QString name = text;
  name.remove(QStringLiteral("ProductState."));
  for (ProductState state : allProductStates())
    if (name == QLatin1String(kNames[int(state)])) return state;
  throw DecodeError(QStringLiteral("\"%1\" is not a product state").arg(text));
}

bool readProductState(JsonPullReader& in, ProductState& out) {
  std::string_view text;
  if (!in.rawText(text)) return false;
  // Strips one prefix at the start only, unlike productStateFromText, which removes every
  // occurrence.
  constexpr std::string_view kPrefix = "ProductState.";
  if (text.substr(0, kPrefix.size()) == kPrefix) text.remove_prefix(kPrefix.size());
  for (ProductState state : allProductStates()) {
    if (text == kNames[int(state)]) {
      out = state;
      return true;
    }
  }
  return in.fail();
}

}  // namespace zd
