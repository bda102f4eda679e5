// Output naming: for any album, track and template values, every file of an
// album goes to a path strictly inside the base folder whose components are
// never "." or "..", each fits the file system's 255 bytes (a download's file
// name with ".partial" too), holds no hidden character (controls, bidi
// marks, overrides and isolates, zero-width ones) and is in NFC, and two
// tracks (or two extras) of an album never get the same path, as the download
// pipeline names them.
//
// Input: album artist and title, the folder and file templates (empty: the
// defaults), then up to 12 tracks (disc, number, title, version, work, MIME
// type) and extras (address, description), each text ending in a 0 byte.

#include "fuzz_support.h"

#include "core/naming/output_folders.h"
#include "model/album_model.h"
#include "model/local/settings.h"
#include "model/model_naming.h"
#include "services/download/file_names.h"
#include "services/download/purchase_intake.h"

#include <QSet>
#include <QStringList>

using namespace zd;
using zd::fuzz::shown;

namespace {

const QString kBase = QStringLiteral("/home/user/Music");

std::optional<QString> optionalText(fuzz::Bytes& in) {
  if (in.byte() % 5 == 0) return std::nullopt;
  return in.qtext();
}

// The path as the file system takes it: repeated and trailing "/" stand for
// one (folders are written with a trailing "/", and an empty template part
// leaves "//"; both are the program's form and lead to the same place).
QString normalized(const QString& path) {
  return path.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

// Checks the part of path after the base folder; file: its last component
// is a file being downloaded (".partial" is added to it meanwhile).
void checkInside(const QString& path, const char* what, bool file) {
  FUZZ_CHECK(path.startsWith(kBase + QLatin1Char('/')), "%s %s is not inside the base folder", what,
             shown(path).c_str());
  const QStringList parts = path.mid(kBase.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  FUZZ_CHECK(!parts.isEmpty(), "%s %s is the base folder itself", what, shown(path).c_str());
  if (file) FUZZ_CHECK(!path.endsWith(QLatin1Char('/')), "%s %s has no file name", what, shown(path).c_str());
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    FUZZ_CHECK(part != QLatin1String(".") && part != QLatin1String(".."), "%s %s has the component \"%s\"", what,
               shown(path).c_str(), shown(part).c_str());
    for (const QChar c : part)
      FUZZ_CHECK(!isHiddenCharacter(c.unicode()), "%s %s: component %s holds U+%04X", what, shown(path).c_str(),
                 shown(part).c_str(), unsigned(c.unicode()));
    FUZZ_CHECK(part == part.normalized(QString::NormalizationForm_C), "%s %s: component %s is not in NFC", what,
               shown(path).c_str(), shown(part).c_str());
    const qsizetype room = file && i == parts.size() - 1 ? 255 - 8 : 255;
    FUZZ_CHECK(part.toUtf8().size() <= room, "%s %s: component %s has %d bytes", what, shown(path).c_str(),
               shown(part).c_str(), int(part.toUtf8().size()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Bytes in(data, size);
  AlbumModel album;
  album.artist = optionalText(in);
  const std::optional<QString> title = optionalText(in);
  album.title = title.value_or(QString());
  QString directories = in.qtext();
  if (directories.isEmpty()) directories = Settings::kDefaultDirectoryStructure;
  QString files = in.qtext();
  if (files.isEmpty()) files = Settings::kDefaultFileStructure;
  album.baseFolder = kBase;

  // The album's folder and its download folder, where every track is downloaded first.
  QString albumFolder;
  try {
    albumFolder = joinPath(kBase, relativeOutputFolder(directories, namingAlbum(album), nullptr));
  } catch (const NamingError&) {
    return 0;
  }
  checkInside(albumFolder, "album folder", false);
  const QString downloadFolder = joinPath(albumFolder, QStringLiteral("original"));

  QSet<QString> takenNames;
  QSet<QString> paths;
  const int tracks = in.byte() % 13;
  for (int i = 0; i < tracks && !in.empty(); ++i) {
    auto track = std::make_shared<TrackModel>();
    const std::uint8_t discKind = in.byte();
    if (discKind % 3 == 1) track->trackDisc = discKind / 3;
    if (discKind % 3 == 2) track->trackDisc = qint64(in.u64());
    track->trackNumber = in.flag() ? qint64(in.byte()) : qint64(in.u64());
    track->trackOriginalTitle = optionalText(in);
    track->trackVersion = optionalText(in);
    track->trackWork = optionalText(in);
    track->extension = intake::extensionForMimeType(optionalText(in));

    QString name, folder;
    try {
      name = getTrackFilename(files, album, *track);
      const NamingTrack t = namingTrack(*track);
      folder = joinPath(kBase, relativeOutputFolder(directories, namingAlbum(album), &t));
    } catch (const NamingError&) {
      continue;  // the track cannot be downloaded: reported, never named
    }
    const QString distinct = fileNames::distinctFileName(name, takenNames);
    takenNames.insert(fileNames::collisionKey(distinct));
    checkInside(joinPath(downloadFolder, distinct), "download", true);
    const QString path = joinPath(folder, distinct);
    checkInside(path, "track", true);
    const QString key = fileNames::collisionKey(normalized(path));
    FUZZ_CHECK(!paths.contains(key), "two tracks get the path %s", shown(path).c_str());
    paths.insert(key);
  }

  // The extras, into the album's "goodies" folder.
  QSet<QString> takenGoodies;
  const int goodies = in.byte() % 5;
  for (int i = 0; i < goodies && !in.empty(); ++i) {
    GoodieModel goodie;
    goodie.id = qint64(in.byte());
    goodie.url = in.qtext();
    goodie.description = optionalText(in);
    const QString distinct = fileNames::distinctFileName(fileNames::goodieFileName(goodie), takenGoodies);
    FUZZ_CHECK(!takenGoodies.contains(fileNames::collisionKey(distinct)), "two extras get the name %s",
               shown(distinct).c_str());
    takenGoodies.insert(fileNames::collisionKey(distinct));
    checkInside(joinPath(joinPath(albumFolder, QStringLiteral("goodies")), distinct), "extra", true);
  }
  return 0;
}
