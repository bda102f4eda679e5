/*
 * Describes invented albums, generates their audio, covers and booklets with ffmpeg and a small
 * PDF writer, and builds the purchase JSON that points to them. demoAlbums() or soakAlbums()
 * supplies the descriptions; prepareFiles() turns them into files in a cache folder, and
 * tokenJson() into links. Both use the same path helpers, so a link and its file agree as long as
 * the helpers are shared. Paths are built from album and track ids, which must therefore be
 * unique. A cached file is reused by name alone: after changing a track's length or pitch under
 * the same id, the old file has to be deleted.
 */
#include "demo_catalogue.h"

#include "store_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>

namespace zd::demo {

namespace fx = zd::test::fixtures;

namespace {

// Converts to UTF-8, which keeps the accents of titles and names intact in the JSON.
std::string s(const QString& t) { return t.toStdString(); }

// Gives the path as the server sees it, with a leading slash, for example
// /files/demo0000002/9200.flac. prepareFiles() turns it into a cache path.
QString trackFile(const DemoAlbum& album, const DemoTrack& track) {
  return QStringLiteral("/files/%1/%2.flac").arg(album.id).arg(track.id);
}

QString coverFile(const DemoAlbum& album, const QString& size) {
  return QStringLiteral("/covers/%1_%2.jpg").arg(album.id, size);
}

QString bookletFile(const DemoAlbum& album) { return QStringLiteral("/goodies/%1.pdf").arg(album.id); }

// Runs ffmpeg into a temporary name and renames it when complete, so that an
// interrupted generation never leaves a file that looks finished.
bool runFfmpeg(const QStringList& arguments, const QString& output, QString* error) {
  const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  if (ffmpeg.isEmpty()) {
    *error = QStringLiteral("ffmpeg was not found on PATH");
    return false;
  }
  QDir().mkpath(QFileInfo(output).path());
  // ffmpeg chooses the format by the file's ending, so the temporary name repeats it: 9200.flac is
  // first written as 9200.flac.tmp.flac.
  const QString temp = output + QStringLiteral(".tmp") + QFileInfo(output).suffix().prepend(QLatin1Char('.'));
  QProcess process;
  // -y overwrites a temporary file left by an interrupted run, and -nostdin keeps ffmpeg from
  // reading the terminal.
  QStringList args{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                   QStringLiteral("error"), QStringLiteral("-y")};
  args += arguments;
  args << temp;
  process.start(ffmpeg, args);
  // The limit is ten minutes. waitForFinished() also returns false when the program could not be
  // started, so that case ends here too.
  if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    *error = QStringLiteral("ffmpeg failed for %1: %2").arg(output, QString::fromUtf8(process.readAllStandardError()));
    QFile::remove(temp);
    return false;
  }
  // QFile::rename() refuses to replace an existing file, so an old output has to go first.
  QFile::remove(output);
  if (!QFile::rename(temp, output)) {
    *error = QStringLiteral("cannot move %1 into place").arg(output);
    return false;
  }
  return true;
}

bool makeTrack(const DemoAlbum& album, const DemoTrack& track, const QString& out, QString* error) {
  // A chord with a little noise: music-like enough for the encoders, small enough to serve from memory.
  const QString source = QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3")
                             .arg(track.frequency)
                             .arg(album.sampleRate)
                             .arg(track.seconds);
  // One and a half times the frequency is a fifth above the base tone: 220 Hz is joined by 330 Hz.
  const QString fifth = QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3")
                            .arg(track.frequency * 1.5)
                            .arg(album.sampleRate)
                            .arg(track.seconds);
  // White noise hardly compresses, which keeps the files of noise albums large. The track id as
  // seed gives each track its own noise, yet the same one each time it is generated.
  const QString noise = album.noise
                            ? QStringLiteral("anoisesrc=color=white:amplitude=0.02:sample_rate=%1:duration=%2:seed=%3")
                                  .arg(album.sampleRate)
                                  .arg(track.seconds)
                                  .arg(track.id)
                            : QStringLiteral("anoisesrc=color=pink:amplitude=0.004:sample_rate=%1:duration=%2")
                                  .arg(album.sampleRate)
                                  .arg(track.seconds);
  // normalize=0 adds the three inputs without scaling them down, and volume=0.3 then lowers the
  // sum. The order of the inputs matches [0:a], [1:a] and [2:a] in the filter.
  QStringList args{QStringLiteral("-f"),
                   QStringLiteral("lavfi"),
                   QStringLiteral("-i"),
                   source,
                   QStringLiteral("-f"),
                   QStringLiteral("lavfi"),
                   QStringLiteral("-i"),
                   fifth,
                   QStringLiteral("-f"),
                   QStringLiteral("lavfi"),
                   QStringLiteral("-i"),
                   noise,
                   QStringLiteral("-filter_complex"),
                   QStringLiteral("[0:a][1:a][2:a]amix=inputs=3:normalize=0,volume=0.3,aformat=channel_layouts=stereo"),
                   QStringLiteral("-c:a"),
                   QStringLiteral("flac")};
  // Level 0 makes FLAC spend the least effort, as searching for patterns in noise gains little.
  if (album.noise) args << QStringLiteral("-compression_level") << QStringLiteral("0");
  // ffmpeg's FLAC encoder takes 24-bit audio in 32-bit samples, so the real depth has to be stated
  // separately. 16-bit audio has a sample format of its own.
  if (album.bitDepth == 24) {
    args << QStringLiteral("-sample_fmt") << QStringLiteral("s32") << QStringLiteral("-bits_per_raw_sample")
         << QStringLiteral("24");
  } else {
    args << QStringLiteral("-sample_fmt") << QStringLiteral("s16");
  }
  args << QStringLiteral("-ar") << QString::number(album.sampleRate);
  return runFfmpeg(args, out, error);
}

bool makeCover(const DemoAlbum& album, int size, const QString& out, QString* error) {
  // The remainder is taken from the unsigned hash before the cast, so the hue lies between 0 and
  // 359. The same id gives the same hue, and different albums usually get different colours.
  const int hue = int(qHash(album.id) % 360);
  const QStringList args{QStringLiteral("-f"),        QStringLiteral("lavfi"),
                         QStringLiteral("-i"),        QStringLiteral("testsrc2=size=%1x%1:rate=1").arg(size),
                         QStringLiteral("-vf"),       QStringLiteral("hue=h=%1").arg(hue),
                         QStringLiteral("-frames:v"), QStringLiteral("1"),
                         QStringLiteral("-q:v"),      QStringLiteral("3")};
  return runFfmpeg(args, out, error);
}

}  // namespace

// Returns the three standard albums, followed by the large ones asked for. Each album has its own
// token, and the track ids use separate ranges, from 9100, 9200, 9300, 9400 and 9500, so no two
// tracks share an id in any combination.
QList<DemoAlbum> demoAlbums(bool bench, bool albumBench) {
  QList<DemoAlbum> albums;
  DemoAlbum hires;
  hires.token = QStringLiteral("demo-hires");
  hires.description = QStringLiteral("two-disc album, 24-bit/96 kHz, with a PDF booklet");
  hires.id = QStringLiteral("demo0000001");
  hires.title = QStringLiteral("Nocturnes en bleu");
  hires.artists = {QStringLiteral("Orchestre de Chambre Zembra"), QStringLiteral("Claire Dumont")};
  hires.bitDepth = 24;
  hires.sampleRate = 96000;
  hires.booklet = true;
  const QStringList hiresTitles{QStringLiteral("Prélude"), QStringLiteral("Nocturne I"), QStringLiteral("Nocturne II"),
                                QStringLiteral("Intermezzo"), QStringLiteral("Finale")};
  for (int i = 0; i < hiresTitles.size(); ++i) {
    // The first three titles go on disc 1 as positions 1 to 3. For i = 3 and 4 the disc is 2 and
    // the position i - 2, so counting starts again at 1.
    hires.tracks << DemoTrack{9100 + i, hiresTitles.at(i), i < 3 ? 1 : 2, i < 3 ? i + 1 : i - 2, 12.0, 220.0 + 55 * i};
  }
  albums << hires;

  DemoAlbum cd;
  cd.token = QStringLiteral("demo-cd");
  cd.description = QStringLiteral("album, 16-bit/44.1 kHz");
  cd.id = QStringLiteral("demo0000002");
  cd.title = QStringLiteral("Petites pièces");
  cd.artists = {QStringLiteral("Trio Lumière")};
  const QStringList cdTitles{QStringLiteral("Matin"), QStringLiteral("Midi"), QStringLiteral("Soir"),
                             QStringLiteral("Nuit")};
  for (int i = 0; i < cdTitles.size(); ++i)
    cd.tracks << DemoTrack{9200 + i, cdTitles.at(i), 1, i + 1, 10.0, 330.0 + 40 * i};
  albums << cd;

  DemoAlbum single;
  single.token = QStringLiteral("demo-single");
  single.description = QStringLiteral("a single track, 16-bit/44.1 kHz");
  single.id = QStringLiteral("demo0000003");
  single.title = QStringLiteral("Un seul titre");
  single.artists = {QStringLiteral("Léa Martin")};
  single.purchaseType = QStringLiteral("track");
  single.tracks << DemoTrack{9300, QStringLiteral("Un seul titre"), 1, 1, 10.0, 392.0};
  albums << single;

  if (bench) {
    DemoAlbum big;
    big.token = QStringLiteral("demo-bench");
    big.description = QStringLiteral("benchmark: 20 tracks of 60 s, 24-bit/96 kHz");
    big.id = QStringLiteral("demo0000020");
    big.title = QStringLiteral("Vingt études");
    big.artists = {QStringLiteral("Ensemble Banc d'essai")};
    big.bitDepth = 24;
    big.sampleRate = 96000;
    for (int i = 0; i < 20; ++i)
      big.tracks << DemoTrack{9400 + i, QStringLiteral("Étude %1").arg(i + 1), 1, i + 1, 60.0, 110.0 + 20 * i};
    albums << big;
  }
  if (albumBench) {
    // An album of ordinary size: ten hi-res tracks of 40 s, about 60 MB.
    DemoAlbum album;
    album.token = QStringLiteral("demo-album");
    album.description = QStringLiteral("benchmark: 10 tracks of 40 s, 24-bit/96 kHz, about 60 MB");
    album.id = QStringLiteral("demo0000010");
    album.title = QStringLiteral("Dix pièces");
    album.artists = {QStringLiteral("Quatuor Banc d'essai")};
    album.bitDepth = 24;
    album.sampleRate = 96000;
    album.booklet = true;
    for (int i = 0; i < 10; ++i)
      album.tracks << DemoTrack{9500 + i, QStringLiteral("Pièce %1").arg(i + 1), 1, i + 1, 40.0, 130.0 + 25 * i};
    albums << album;
  }
  return albums;
}

// All albums returned here carry the same token, unlike those of demoAlbums(). The tokenJson()
// overload that takes a list can join them into one answer.
QList<DemoAlbum> soakAlbums(int albums, int tracks, double seconds) {
  QList<DemoAlbum> out;
  for (int a = 0; a < albums; ++a) {
    DemoAlbum album;
    album.token = QStringLiteral("demo-soak");
    album.description = QStringLiteral("soak: %1 albums of %2 tracks of about %3 s, 24-bit/96 kHz")
                            .arg(albums)
                            .arg(tracks)
                            .arg(seconds);
    // Pads the number to seven digits, so the first album is soak0000001.
    album.id = QStringLiteral("soak%1").arg(a + 1, 7, 10, QLatin1Char('0'));
    album.title = QStringLiteral("Endurance %1").arg(a + 1);
    album.artists = {QStringLiteral("Ensemble Endurance")};
    album.bitDepth = 24;
    album.sampleRate = 96000;
    album.noise = true;
    for (int t = 0; t < tracks; ++t) {
      // Lengths differ a little from track to track, and so do the sizes.
      const double length = seconds * (0.9 + 0.2 * ((a * tracks + t) % 7) / 6.0);
      // The factor runs through seven steps from 0.9 to 1.1: for 30 seconds the lengths are 27,
      // 28, 29 and so on up to 33, then 27 again. Ids leave room for 100 per album, with 100100
      // for the first track and 100200 for the first of the second album; more than 100 tracks
      // would run into the next album's ids.
      album.tracks << DemoTrack{
          100000 + 100 * (a + 1) + t, QStringLiteral("Épreuve %1").arg(t + 1), 1, t + 1, std::round(length * 10) / 10,
          110.0 + 15 * t + 3 * a};
    }
    out << album;
  }
  return out;
}

// Returns every file the albums need, whether it was just generated or already cached. The first
// failure ends the work with nullopt and a text in *error, which must not be null. Files finished
// before that stay in the cache, so another run continues from there.
std::optional<QList<DemoFile>> prepareFiles(const QList<DemoAlbum>& albums, const QString& cacheFolder,
                                            QString* error) {
  QList<DemoFile> files;
  auto need = [&](const QString& path) {
    // mid(1) drops the leading slash. With it, QDir::filePath() would take the path as absolute
    // and ignore the cache folder.
    files << DemoFile{path, QDir(cacheFolder).filePath(path.mid(1))};
    return files.last().cachePath;
  };
  for (const DemoAlbum& album : albums) {
    for (const DemoTrack& track : album.tracks) {
      const QString out = need(trackFile(album, track));
      if (!QFile::exists(out) && !makeTrack(album, track, out, error)) return std::nullopt;
    }
    // Pairs the name used in the link with the width in pixels. tokenJson() asks for the same two
    // names, so a change has to be made in both places.
    for (const auto& [name, size] : {std::pair{QStringLiteral("600"), 600}, std::pair{QStringLiteral("org"), 1200}}) {
      const QString out = need(coverFile(album, name));
      if (!QFile::exists(out) && !makeCover(album, size, out, error)) return std::nullopt;
    }
    if (album.booklet) {
      const QString out = need(bookletFile(album));
      if (!QFile::exists(out)) {
        QSaveFile f(out);
        // open() does not create missing folders, so the folder has to exist before it is called.
        QDir().mkpath(QFileInfo(out).path());
        if (!f.open(QIODevice::WriteOnly)) {
          *error = QStringLiteral("cannot write %1").arg(out);
          return std::nullopt;
        }
        f.write(minimalPdf({album.title, album.artists.join(QStringLiteral(", ")), QStringLiteral("Digital booklet")}));
        // commit() also fails if an earlier write did, which is why the result of write() is not
        // looked at. Until it succeeds, nothing appears under the final name.
        if (!f.commit()) {
          *error = QStringLiteral("cannot write %1").arg(out);
          return std::nullopt;
        }
      }
    }
  }
  return files;
}

// Describes a paid purchase of one album. fileBase goes in front of each path unchanged, so it
// must not end in a slash.
Json tokenJson(const DemoAlbum& album, const QString& fileBase) {
  Json a = fx::albumJson(album.id, album.title);
  a["tracks_count"] = qint64(album.tracks.size());
  Json artists = Json::array();
  for (const QString& name : album.artists) artists.push_back({{"name", s(name)}});
  a["artists"] = artists;
  const std::string cover600 = s(fileBase + coverFile(album, QStringLiteral("600")));
  a["image"] = {{"large", cover600},
                {"small", cover600},
                {"thumbnail", cover600},
                {"original", s(fileBase + coverFile(album, QStringLiteral("org")))}};
  a["goodies"] = Json::array();
  // The number comes from the track count: 705 for the five tracks of demo-hires and 710 for the
  // ten of demo-album. Two albums with booklets and equally many tracks would share it.
  if (album.booklet) a["goodies"].push_back(fx::goodieJson(700 + album.tracks.size(), fileBase + bookletFile(album)));

  Json tracks = Json::array();
  Json audios = Json::array();
  for (const DemoTrack& t : album.tracks) {
    Json track = fx::trackJson(t.id, album.id, t.title, t.disc, t.position);
    // The last artist is named as performer, Claire Dumont for demo-hires. An album therefore
    // needs at least one artist.
    track["performer"] = {{"name", s(album.artists.last())}};
    tracks.push_back(track);
    // Each track has one audio entry under the same id, which ties the link to the track's
    // metadata.
    audios.push_back(fx::audioJson(t.id, fileBase + trackFile(album, t), QStringLiteral("tt-%1").arg(t.id)));
  }
  Json purchase = fx::purchaseJson(s(album.id), album.bitDepth, album.sampleRate);
  purchase["type"] = s(album.purchaseType);
  // The offer follows from the bit depth alone. That fits this catalogue, where all 24-bit albums
  // have 96 kHz.
  purchase["offer"] = album.bitDepth == 24 ? "hires-24-96" : "cd-16-44";

  Json token = Json::object();
  token["purchase_token"] = s(album.token);
  token["status"] = "paid";
  token["purchase"] = Json::array({purchase});
  token["metadata"] = {{"albums", Json::array({a})}, {"tracks", tracks}};
  token["audios"] = audios;
  return token;
}

// Joins several albums under one token by collecting the lists of their single answers. The tokens
// of the albums themselves are dropped in favour of the one passed in. An empty list gives a paid
// purchase with nothing in it.
Json tokenJson(const QString& token, const QList<DemoAlbum>& albums, const QString& fileBase) {
  Json out = Json::object();
  out["purchase_token"] = s(token);
  out["status"] = "paid";
  out["purchase"] = Json::array();
  out["metadata"] = {{"albums", Json::array()}, {"tracks", Json::array()}};
  out["audios"] = Json::array();
  for (const DemoAlbum& album : albums) {
    // The result is const, so the lookups below cannot add a missing key: the other overload has
    // to set all the lists read here.
    const Json one = tokenJson(album, fileBase);
    for (const Json& p : one["purchase"]) out["purchase"].push_back(p);
    for (const Json& a : one["metadata"]["albums"]) out["metadata"]["albums"].push_back(a);
    for (const Json& t : one["metadata"]["tracks"]) out["metadata"]["tracks"].push_back(t);
    for (const Json& a : one["audios"]) out["audios"].push_back(a);
  }
  return out;
}

// Builds a one-page PDF by hand, with one line of text for each entry. The file ends with a table
// of byte offsets, so objects are appended in order and their positions noted on the way.
QByteArray minimalPdf(const QStringList& lines) {
  // Text starts 72 points from the left and 720 from the bottom of a page 792 high. TL sets a line
  // distance of 30, which each T* moves down, so the second line stands at 690.
  QByteArray content = "BT /F1 24 Tf 72 720 Td 30 TL\n";
  for (const QString& line : lines) {
    QByteArray text = line.toLatin1();
    // Backslashes come first; otherwise those added before the parentheses would be doubled again.
    // "a(b" becomes "a\(b".
    text.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    content += "(" + text + ") Tj T*\n";
  }
  content += "ET\n";
  // An object's number is its place in this list plus one, and references such as 2 0 R or 5 0 R
  // rely on that. Inserting or moving an entry means renumbering them.
  const QList<QByteArray> objects{
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  };
  QByteArray pdf = "%PDF-1.4\n";
  QList<qsizetype> offsets;
  for (int i = 0; i < objects.size(); ++i) {
    // Noted before the object is appended, so it points to its first byte. The first object starts
    // at 9, right after the header line.
    offsets << pdf.size();
    pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
  }
  const qsizetype xref = pdf.size();
  // The table has one entry more than there are objects, for the free entry number 0. Each entry
  // must be exactly 20 bytes long, including the space before the line break.
  pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (qsizetype o : offsets) pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
  // A reader starts at the end: startxref leads to the table, and /Root to the catalogue in object
  // 1.
  pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace zd::demo
