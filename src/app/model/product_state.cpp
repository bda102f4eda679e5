#include "model/product_state.h"

#include "core/json.h"

namespace zd {

namespace {
const char* const kNames[] = {"idle",      "downloading", "downloaded", "paused", "pending",    "converting",
                              "converted", "finished",    "canceled",   "error",  "inprogress", "addingMetadata"};
}

const QList<ProductState>& allProductStates() {
  static const QList<ProductState> states = [] {
    QList<ProductState> list;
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

}  // namespace zd
