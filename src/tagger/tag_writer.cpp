/*
 * Writes one set of track values and an optional cover into an audio file, in the tag format its
 * container uses. writeTags picks a writer by extension; the writer opens the file with TagLib,
 * fills the tag in memory and saves it at the end. MP3, AIFF and WAV share the ID3v2 code, while
 * FLAC and MP4 have their own field names. An empty value or a missing picture leaves what the
 * file already holds for that field.
 */
#include "tag_writer.h"

#include <taglib/aifffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4coverart.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zd::tagger {

namespace {

// Store track id, kept under a key of our own in every container.
constexpr const char* kTrackIdKey = "ZEMBRA_TRACK_ID";

TagLib::String u8(const std::string& s) { return TagLib::String(s, TagLib::String::UTF8); }

// ByteVector copies the bytes, so the picture data need not outlive the call.
TagLib::ByteVector bytes(const Picture& p) {
  return TagLib::ByteVector(p.data.data(), static_cast<unsigned int>(p.data.size()));
}

const char* mimeType(const Picture& p) { return p.type == PictureType::png ? "image/png" : "image/jpeg"; }

// The whole text must be a decimal number: "07" gives 7, while "7/12", "7 " and the empty text
// give nothing, as does a number too large for int.
std::optional<int> toInt(const std::string& s) {
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// "n/total" as players expect in TRCK and TPOS; just "n" without a total.
std::string numberPair(const std::string& number, const std::string& total) {
  // Number "3" with total "12" gives "3/12". A total without a number gives an empty text, which
  // setTextFrame then skips.
  if (number.empty()) return {};
  return total.empty() ? number : number + "/" + total;
}

std::string lowerExtension(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory: "/music.d/song" has no extension, while
  // "/music.d/song.FLAC" gives "flac".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
  // of a UTF-8 name can be where char is signed.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

// RIFF INFO has no declared encoding; UTF-8 keeps every name intact and is
// what readers such as ffmpeg assume.
class Utf8InfoHandler : public TagLib::RIFF::Info::StringHandler {
 public:
  TagLib::String parse(const TagLib::ByteVector& data) const override {
    return TagLib::String(data, TagLib::String::UTF8);
  }
  TagLib::ByteVector render(const TagLib::String& s) const override { return s.data(TagLib::String::UTF8); }
};

// --- Vorbis comments (FLAC) ---------------------------------------------------

WriteResult writeFlac(const std::string& path, const TrackTags& t, const Picture* picture) {
  TagLib::FLAC::File file(path.c_str());
  if (!file.isValid()) return {kBadAudioFile, "not a readable FLAC file: " + path};
  // Passing true creates the comment block when the file has none, so x can be used without a
  // check.
  TagLib::Ogg::XiphComment* x = file.xiphComment(true);
  auto set = [x](const char* key, const std::string& v) {
    // The last argument replaces the existing values of the key; without it a second run would add
    // a second artist beside the first.
    if (!v.empty()) x->addField(key, u8(v), true);
  };
  set("ARTIST", t.artist);
  set("TITLE", t.title);
  set("ALBUM", t.album);
  set("DATE", t.year);
  set("TRACKNUMBER", t.trackNumber);
  set("TRACKTOTAL", t.trackTotal);
  set("DISCNUMBER", t.discNumber);
  set("DISCTOTAL", t.discTotal);
  set("GENRE", t.genre);
  set("ALBUMARTIST", t.albumArtist);
  set("COMPOSER", t.composer);
  set("COPYRIGHT", t.copyright);
  set("ISRC", t.isrc);
  set("WORK", t.work);
  set(kTrackIdKey, t.trackId);
  if (picture) {
    // Removes pictures of all types, not just an earlier front cover.
    file.removePictures();
    auto* block = new TagLib::FLAC::Picture();
    block->setType(TagLib::FLAC::Picture::FrontCover);
    block->setMimeType(mimeType(*picture));
    block->setData(bytes(*picture));
    file.addPicture(block);  // the file takes ownership
  }
  if (!file.save()) return {kSaveFailed, "could not save " + path};
  return {};
}

// --- ID3v2.4 (MP3, AIFF, WAV) -------------------------------------------------

void setTextFrame(TagLib::ID3v2::Tag* tag, const char* id, const std::string& v) {
  if (v.empty()) return;
  // addFrame appends, so the old frames of this id have to go first or the tag would hold both
  // texts.
  tag->removeFrames(id);
  auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF8);
  frame->setText(u8(v));
  // The tag takes ownership of the frame and deletes it with itself; the frame must not be freed
  // here.
  tag->addFrame(frame);
}

// All user text frames share the id TXXX and differ by description. Removing by id, as
// setTextFrame does, would also drop those of other programs, so only frames with this description
// are removed, repeated until none is left.
void setUserTextFrame(TagLib::ID3v2::Tag* tag, const char* description, const std::string& v) {
  if (v.empty()) return;
  while (auto* old = TagLib::ID3v2::UserTextIdentificationFrame::find(tag, description)) tag->removeFrame(old);
  auto* frame = new TagLib::ID3v2::UserTextIdentificationFrame(TagLib::String::UTF8);
  frame->setDescription(description);
  frame->setText(u8(v));
  tag->addFrame(frame);
}

// Changes only the tag in memory; the calling writer saves the file. Frames this function does not
// name stay as they were.
void fillId3(TagLib::ID3v2::Tag* tag, const TrackTags& t, const Picture* picture) {
  setTextFrame(tag, "TPE1", t.artist);
  setTextFrame(tag, "TIT2", t.title);
  setTextFrame(tag, "TALB", t.album);
  setTextFrame(tag, "TDRC", t.year);
  setTextFrame(tag, "TRCK", numberPair(t.trackNumber, t.trackTotal));
  setTextFrame(tag, "TPOS", numberPair(t.discNumber, t.discTotal));
  setTextFrame(tag, "TCON", t.genre);
  setTextFrame(tag, "TPE2", t.albumArtist);
  setTextFrame(tag, "TCOM", t.composer);
  setTextFrame(tag, "TCOP", t.copyright);
  setTextFrame(tag, "TSRC", t.isrc);
  setTextFrame(tag, "TIT1", t.work);
  // The work goes out twice: in the standard grouping frame TIT1 and in a user text frame named
  // WORK.
  setUserTextFrame(tag, "WORK", t.work);
  setUserTextFrame(tag, kTrackIdKey, t.trackId);
  if (picture) {
    // As in FLAC, pictures of all types are removed before the new cover goes in.
    tag->removeFrames("APIC");
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame();
    frame->setTextEncoding(TagLib::String::UTF8);
    frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    frame->setMimeType(mimeType(*picture));
    frame->setPicture(bytes(*picture));
    tag->addFrame(frame);
  }
}

WriteResult writeMp3(const std::string& path, const TrackTags& t, const Picture* picture) {
  TagLib::MPEG::File file(path.c_str());
  if (!file.isValid()) return {kBadAudioFile, "not a readable MP3 file: " + path};
  // Passing true creates an ID3v2 tag when the file has none, so fillId3 gets a tag to fill.
  fillId3(file.ID3v2Tag(true), t, picture);
  // Only the ID3v2 tag is saved, as version 2.4. StripOthers removes the file's other tags, such
  // as ID3v1 and APE, which would otherwise keep the old values.
  if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v4))
    return {kSaveFailed, "could not save " + path};
  return {};
}

WriteResult writeAiff(const std::string& path, const TrackTags& t, const Picture* picture) {
  TagLib::RIFF::AIFF::File file(path.c_str());
  if (!file.isValid()) return {kBadAudioFile, "not a readable AIFF file: " + path};
  fillId3(file.tag(), t, picture);
  if (!file.save(TagLib::ID3v2::v4)) return {kSaveFailed, "could not save " + path};
  return {};
}

WriteResult writeWav(const std::string& path, const TrackTags& t, const Picture* picture) {
  // TagLib keeps only the pointer to the handler, so the object has to live beyond this call. It
  // is set before the file is opened because existing INFO texts are decoded during reading.
  static Utf8InfoHandler handler;
  TagLib::RIFF::Info::Tag::setStringHandler(&handler);
  TagLib::RIFF::WAV::File file(path.c_str());
  if (!file.isValid()) return {kBadAudioFile, "not a readable WAV file: " + path};
  fillId3(file.ID3v2Tag(), t, picture);
  // Some players read only the RIFF INFO chunk: give it the fields it can hold.
  TagLib::RIFF::Info::Tag* info = file.InfoTag();
  auto set = [info](const char* id, const std::string& v) {
    if (!v.empty()) info->setFieldText(id, u8(v));
  };
  set("IART", t.artist);
  set("INAM", t.title);
  set("IPRD", t.album);
  set("ICRD", t.year);
  set("IPRT", t.trackNumber);
  set("IGNR", t.genre);
  set("ICOP", t.copyright);
  // AllTags saves the ID3v2 tag and the INFO chunk together, so both sets of readers see the same
  // values.
  if (!file.save(TagLib::RIFF::WAV::File::AllTags, TagLib::File::StripOthers, TagLib::ID3v2::v4))
    return {kSaveFailed, "could not save " + path};
  return {};
}

// --- MP4 atoms (M4A: ALAC and AAC) ----------------------------------------------

WriteResult writeMp4(const std::string& path, const TrackTags& t, const Picture* picture) {
  TagLib::MP4::File file(path.c_str());
  if (!file.isValid()) return {kBadAudioFile, "not a readable MP4 file: " + path};
  TagLib::MP4::Tag* tag = file.tag();
  auto set = [tag](const char* atom, const std::string& v) {
    if (!v.empty()) tag->setItem(TagLib::String(atom, TagLib::String::Latin1), TagLib::StringList(u8(v)));
  };
  set("\251ART", t.artist);
  set("\251nam", t.title);
  set("\251alb", t.album);
  set("\251day", t.year);
  set("\251gen", t.genre);
  set("aART", t.albumArtist);
  set("\251wrt", t.composer);
  set("cprt", t.copyright);
  set("----:com.apple.iTunes:ISRC", t.isrc);
  set("----:com.apple.iTunes:WORK", t.work);
  set("----:com.apple.iTunes:ZEMBRA_TRACK_ID", t.trackId);
  // These atoms hold two integers, not text. Number "3" and total "12" are stored as (3, 12); a
  // missing or unreadable total becomes 0, so "3" alone is (3, 0). Without a readable number the
  // atom stays untouched.
  auto setPair = [tag](const char* atom, const std::string& number, const std::string& total) {
    const auto n = toInt(number);
    if (!n) return;
    tag->setItem(atom, TagLib::MP4::Item(*n, toInt(total).value_or(0)));
  };
  setPair("trkn", t.trackNumber, t.trackTotal);
  setPair("disk", t.discNumber, t.discTotal);
  if (picture) {
    const auto format = picture->type == PictureType::png ? TagLib::MP4::CoverArt::PNG : TagLib::MP4::CoverArt::JPEG;
    TagLib::MP4::CoverArtList covers;
    covers.append(TagLib::MP4::CoverArt(format, bytes(*picture)));
    // Setting the item replaces the whole list of covers already in the file.
    tag->setItem("covr", covers);
  }
  if (!file.save()) return {kSaveFailed, "could not save " + path};
  return {};
}

}  // namespace

// A key missing from the configuration comes back as an empty text, which the writers take as
// "leave this field alone".
TrackTags TrackTags::fromConfig(const TagConfig& c) {
  TrackTags t;
  t.artist = c.value("artist");
  t.title = c.value("title");
  t.album = c.value("album");
  t.year = c.value("year");
  t.genre = c.value("genre");
  t.albumArtist = c.value("albumArtist");
  t.composer = c.value("composer");
  t.copyright = c.value("copyright");
  t.isrc = c.value("isrc");
  t.trackId = c.value("trackId");
  t.work = c.value("work");
  t.trackNumber = c.value("tracknumber");
  // The key "track" counts only when "tracknumber" is missing or empty.
  if (t.trackNumber.empty()) t.trackNumber = c.value("track");
  t.trackTotal = c.value("tracktotal");
  t.discNumber = c.value("discnumber");
  t.discTotal = c.value("disctotal");
  return t;
}

// Only the extension decides, in any letter case. Whether the content fits it shows when the
// chosen writer opens the file; both an unknown extension and unreadable content end in
// kBadAudioFile.
WriteResult writeTags(const std::string& audioPath, const TrackTags& tags, const Picture* picture) {
  const std::string ext = lowerExtension(audioPath);
  if (ext == "flac") return writeFlac(audioPath, tags, picture);
  if (ext == "mp3") return writeMp3(audioPath, tags, picture);
  if (ext == "m4a" || ext == "mp4") return writeMp4(audioPath, tags, picture);
  if (ext == "aif" || ext == "aiff") return writeAiff(audioPath, tags, picture);
  if (ext == "wav") return writeWav(audioPath, tags, picture);
  return {kBadAudioFile, "unsupported audio file type: " + audioPath};
}

}  // namespace zd::tagger
