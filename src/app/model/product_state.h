#pragma once

#include <QList>
#include <QString>

namespace zd {

class JsonPullReader;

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
