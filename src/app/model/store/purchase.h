#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

namespace zd {

// A bought offer and its audio quality.
struct Purchase {
  // The text form of whatever the store sent: the number 42 gives "42", a
  // missing or null id gives "null".
  QString id = QStringLiteral("null");
  std::optional<qint64> channelCount;
  std::optional<QString> type;
  std::optional<QString> offer;
  std::optional<qint64> samplingRate;
  std::optional<qint64> bitDepth;

  static Purchase fromJson(const Json& json);
  void writeJson(std::string& out) const;
  Json toJson() const;
  friend bool operator==(const Purchase&, const Purchase&) = default;
};

}  // namespace zd
