#include "services/tag_manager/tag_config_file.h"

#include <QFileInfo>
#include <QList>
#include <QPair>

namespace zd {

namespace {

QString text(const std::optional<QString>& value) { return value.value_or(QString()); }

QString withoutQuotes(const std::optional<QString>& value) {
  return text(value).replace(QLatin1Char('"'), QLatin1Char(' '));
}

}  // namespace

QString tagConfigFileName(const TagValues& values, const QString& audioFileName) {
  // The audio file's extension tells tag files of one track apart; a name
  // whose last dot is followed by something longer is no extension, and
  // would make the file name too long for the disk.
  constexpr int kLongestExtension = 16;
  const QString suffix = QFileInfo(audioFileName).suffix();
  const QString extension =
      suffix.isEmpty() || suffix.toUtf8().size() > kLongestExtension ? QString() : QLatin1Char('.') + suffix;
  return text(values.trackNumber) + extension + QStringLiteral(".tag");
}

QByteArray tagConfigContent(const TagValues& v) {
  const QString discTotal = text(v.discTotal) == QLatin1String("0") ? QString() : text(v.discTotal);
  const QList<QPair<const char*, QString>> lines{
      {"artist", withoutQuotes(v.artist)},
      {"title", withoutQuotes(v.title)},
      {"album", withoutQuotes(v.albumTitle)},
      {"year", text(v.releaseDate)},
      {"track", text(v.trackNumber)},
      {"genre", text(v.genre)},
      {"comment", QString()},
      {"albumArtist", text(v.albumArtist)},
      {"composer", text(v.composer)},
      {"copyright", text(v.copyright)},
      {"discnumber", text(v.discNumber)},
      {"disctotal", discTotal},
      {"encodedby", QString()},
      {"isrc", text(v.isrc)},
      {"license", QString()},
      {"picture", QStringLiteral("folder.jpg")},
      {"trackId", text(v.trackId)},
      {"tracknumber", text(v.trackNumber)},
      {"tracktotal", text(v.trackTotal)},
      {"work", withoutQuotes(v.work)},
  };
  QByteArray content;
  for (const auto& [key, value] : lines) {
    // One line per key: a line break inside a value would add lines of its own.
    QString oneLine = value;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    content += key;
    content += "=\"";
    content += oneLine.toUtf8();
    content += "\"\n";
  }
  return content;
}

}  // namespace zd
