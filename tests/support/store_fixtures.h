#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

namespace zd::test {

// Builders of the store's JSON, complete with every key the store sends, for
// tests, the fake store and the benchmarks.
namespace fixtures {

Json albumJson(const QString& id, const QString& title);
Json trackJson(qint64 id, const QString& albumId, const QString& title, std::optional<qint64> disc = 1,
               std::optional<qint64> position = 1);
Json audioJson(qint64 trackId, const QString& url, const QString& trackToken,
               const QString& mimeType = QStringLiteral("audio/flac"));
Json purchaseJson(const Json& id, std::optional<qint64> bitDepth = 24, std::optional<qint64> samplingRate = 96000);
Json goodieJson(qint64 id, const QString& url);

// One purchase token with the given number of albums of tracks. Audio
// addresses are fileBase + "/files/<track id>.flac", track tokens "tt-<track id>".
Json tokenJson(const QString& purchaseToken, int albums, int tracksPerAlbum, const QString& fileBase,
               qint64 firstAlbumNumber = 1);

}  // namespace fixtures
}  // namespace zd::test
