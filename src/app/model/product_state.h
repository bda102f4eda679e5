#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>

namespace zd {

class JsonPullReader;

// The product states as the screens see them: Product.ProductState.finished.
namespace Product {
Q_NAMESPACE
QML_ELEMENT

// State of an album, a track or a goodie. The order is part of the type.
enum class ProductState {
  idle,
  downloading,
  downloaded,
  paused,
  pending,
  converting,
  converted,
  finished,
  canceled,
  error,
  inprogress,
  addingMetadata,
};
Q_ENUM_NS(ProductState)

}  // namespace Product

using Product::ProductState;

const QList<ProductState>& allProductStates();

// "addingMetadata"
QString productStateName(ProductState state);
// The persisted form: "ProductState.addingMetadata"
QString productStateText(ProductState state);
// Reads the persisted form: every "ProductState." is removed and the rest
// must be the name of a state. Throws DecodeError otherwise.
ProductState productStateFromText(const QString& text);
// The persisted form as a pull reader finds it: "ProductState.<name>" or the
// name alone; other forms stop the reader.
bool readProductState(JsonPullReader& in, ProductState& out);

}  // namespace zd
