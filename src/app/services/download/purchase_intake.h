#pragma once

#include "model/product_model.h"
#include "model/store/token.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace zd {

// A purchase answer that cannot become albums: a token without tracks or
// albums, or a track of an album the answer does not hold. The text is the
// log message.
class IntakeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  QString text() const { return QString::fromUtf8(what()); }
};

// Turns the store's answer for purchase tokens into albums with their tracks
// and goodies, as they are listed for review.
namespace intake {

// The extension of a downloaded file by the audio's "mime_type": exact match,
// ".flac" for anything else.
QString extensionForMimeType(const std::optional<QString>& mimeType);

// The number of discs of an album: the largest disc number among the token's
// tracks of that album (a track without one counts as disc 1), at least 1.
qint64 discCount(const QList<Track>& tracks, const QString& albumId);

// The purchase that gives an album its quality: the first with the album's
// id, else the token's first, else none.
std::optional<Purchase> purchaseFor(const QList<Purchase>& purchases, const QString& albumId);

// The albums of all tokens, in order, each with the tracks its audios name
// (an album without tracks is left out). Throws IntakeError for a token
// without tracks or albums and for a track whose album is not in the answer;
// DecodeError from the models.
AlbumList buildAlbums(const QList<Token>& tokens, const QString& audioFormat, const QString& storageLocation);

}  // namespace intake
}  // namespace zd
