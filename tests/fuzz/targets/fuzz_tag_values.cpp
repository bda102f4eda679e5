// The tag values handed to the tagger: the configuration file the program
// writes for any values (store texts with quotes, line breaks, any
// character; numbers of any size) is read by the tagger as exactly those
// values, one line per key, and its name stays one plain file name.
//
// Input: the text values (UTF-8, or UTF-16 after a 0x01 byte) separated by 0
// bytes, then the numbers, then the audio file's name.

#include "fuzz_support.h"

#include "services/tag_manager/tag_config_file.h"
#include "tag_config.h"
#include "tag_writer.h"

using namespace zd;
using zd::fuzz::shown;

namespace {

std::optional<QString> optionalText(fuzz::Bytes& in) {
  if (in.byte() % 4 == 0) return std::nullopt;
  return in.qtext();
}

// What the tagger is meant to read for a value: UTF-8, on one line, and for
// the keys whose value is written without quotes, quotes turned into spaces.
std::string expected(const std::optional<QString>& value, bool withoutQuotes) {
  QString text = value.value_or(QString());
  if (withoutQuotes) text.replace(QLatin1Char('"'), QLatin1Char(' '));
  text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text.toUtf8().toStdString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Bytes in(data, size);
  TagValues v;
  v.albumTitle = optionalText(in);
  v.albumArtist = optionalText(in);
  v.artist = optionalText(in);
  v.composer = optionalText(in);
  v.copyright = optionalText(in);
  v.releaseDate = optionalText(in);
  v.genre = optionalText(in);
  v.isrc = optionalText(in);
  v.title = optionalText(in);
  v.trackId = optionalText(in);
  v.work = optionalText(in);
  // Numbers come from the store's integers, as the download pipeline writes them.
  v.trackNumber = QString::number(qint64(in.u64()));
  if (in.flag()) v.discNumber = QString::number(qint64(in.u64()));
  v.discTotal = QString::number(qint64(in.u64()));
  if (in.flag()) v.trackTotal = QString::number(qint64(in.u64()));
  const QString audioName = in.qtext().remove(QLatin1Char('/'));

  const QString configName = tagConfigFileName(v, audioName);
  FUZZ_CHECK(!configName.contains(QLatin1Char('/')) && !configName.startsWith(QLatin1Char('.')) &&
                 configName.toUtf8().size() <= 255,
             "tag file name %s for %s", shown(configName).c_str(), shown(audioName).c_str());

  const QByteArray content = tagConfigContent(v);
  std::string error;
  const std::optional<tagger::TagConfig> config = tagger::TagConfig::parse(content.toStdString(), error);
  FUZZ_CHECK(config.has_value(), "the tagger refuses %s: %s", shown(content.toStdString()).c_str(), error.c_str());
  FUZZ_CHECK(content.count('\n') == 20, "%d lines in %s", int(content.count('\n')),
             shown(content.toStdString()).c_str());

  const tagger::TrackTags tags = tagger::TrackTags::fromConfig(*config);
  const std::string discTotal = v.discTotal == QLatin1String("0") ? std::string() : expected(v.discTotal, false);
  const std::pair<const std::string&, std::string> pairs[] = {
      {tags.artist, expected(v.artist, true)},
      {tags.title, expected(v.title, true)},
      {tags.album, expected(v.albumTitle, true)},
      {tags.year, expected(v.releaseDate, false)},
      {tags.genre, expected(v.genre, false)},
      {tags.albumArtist, expected(v.albumArtist, false)},
      {tags.composer, expected(v.composer, false)},
      {tags.copyright, expected(v.copyright, false)},
      {tags.isrc, expected(v.isrc, false)},
      {tags.trackId, expected(v.trackId, false)},
      {tags.work, expected(v.work, true)},
      {tags.trackNumber, expected(v.trackNumber, false)},
      {tags.trackTotal, expected(v.trackTotal, false)},
      {tags.discNumber, expected(v.discNumber, false)},
      {tags.discTotal, discTotal},
  };
  int index = 0;
  for (const auto& [read, meant] : pairs) {
    FUZZ_CHECK(read == meant, "value %d: the tagger reads %s for %s", index, shown(read).c_str(), shown(meant).c_str());
    ++index;
  }
  FUZZ_CHECK(config->value("picture") == "folder.jpg", "the picture is %s", shown(config->value("picture")).c_str());
  return 0;
}
