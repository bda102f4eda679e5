#pragma once

#include "core/json.h"
#include "core/json_pull_reader.h"
#include "model/product_state.h"
#include "model/store/goodie.h"

#include <QString>

#include <memory>
#include <optional>

namespace zd {

// An album extra (booklet, ...) as it is downloaded and stored.
class GoodieModel {
 public:
  std::optional<qint64> id;
  std::optional<qint64> fileFormatId;
  std::optional<QString> name;
  std::optional<QString> description;
  std::optional<QString> url;
  std::optional<QString> originalUrl;
  std::optional<QString> size;
  ProductState currentState = ProductState::idle;

  static std::shared_ptr<GoodieModel> fromGoodie(const Goodie& goodie);

  // Persisted form: every key in field order, absent values as null.
  void writeJson(std::string& out) const;
  Json toMap() const;
  QString toJson() const;
  // Throws DecodeError on a missing "currentState" or a value of the wrong kind.
  static std::shared_ptr<GoodieModel> fromMap(const Json& map);
  // The same from stored text, without a document tree (see JsonPullReader); null when it cannot.
  static std::shared_ptr<GoodieModel> read(JsonPullReader& in);
};

using GoodieModelPtr = std::shared_ptr<GoodieModel>;

}  // namespace zd
