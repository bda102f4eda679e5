/*
 * Decides whether a file is FLAC and whether its audio is intact. isFlacFile only looks at the
 * leading bytes, while checkFlac decodes the whole file through libFLAC. The callbacks share one
 * Decoding on checkFlac's stack: readBytes feeds the decoder and the byte sink, readInfo and
 * countSamples gather the figures, noteError keeps the first fault. Once the decoder has finished,
 * checkFlac reads what is left of the file and then turns those figures into a single verdict.
 */
#include "services/download/flac_check.h"

#include <QFile>

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace zd::fileChecks {

bool isFlacFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray head = file.read(10);
  // ID3v2: "ID3", version, revision, flags, then a 28-bit size in four bytes of
  // seven bits each; a footer of ten bytes follows the tag when flag 0x10 is set.
  if (head.size() == 10 && head.startsWith("ID3")) {
    const auto byte = [&head](int i) { return quint8(head.at(i)); };
    // 0xFF cannot occur as a version or revision in an ID3v2 header, so such a file merely happens
    // to begin with "ID3".
    if (byte(3) == 0xFF || byte(4) == 0xFF) return false;
    qint64 size = 0;
    for (int i = 6; i < 10; ++i) {
      // A set high bit means these are not seven-bit size bytes. Otherwise each byte adds seven
      // bits: 00 00 02 01 gives 2 * 128 + 1 = 257.
      if (byte(i) & 0x80) return false;
      size = (size << 7) | byte(i);
    }
    // The size leaves out the ten-byte header and the footer, so a size of 257 puts the mark at
    // offset 267, or at 277 with a footer.
    if (!file.seek(10 + size + ((byte(5) & 0x10) ? 10 : 0))) return false;
    head = file.read(4);
  }
  // Without a tag, head still holds the first bytes of the file. A read that came back short or
  // empty fails the comparison, so no length check is needed.
  return head.startsWith("fLaC");
}

namespace {

// The client data handed to each callback. It owns neither pointer: file and bytes must outlive
// the decoding.
struct Decoding {
  QFile* file = nullptr;
  const std::function<void(const char*, qint64)>* bytes = nullptr;
  bool readFailed = false;
  bool haveInfo = false;
  unsigned sampleRate = 0;
  quint64 totalSamples = 0;  // 0: not declared
  bool md5Set = false;
  quint64 decodedSamples = 0;
  QString problem;  // the first one met

  // The position reached so far, for messages: 441000 samples at 44100 Hz give " at 10.00 s". It
  // is empty until a sample rate is known, which also avoids dividing by zero.
  QString at() const {
    return sampleRate == 0 ? QString() : QStringLiteral(" at %1 s").arg(double(decodedSamples) / sampleRate, 0, 'f', 2);
  }
};

FLAC__StreamDecoderReadStatus readBytes(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* size, void* data) {
  auto* d = static_cast<Decoding*>(data);
  const qint64 n = d->file->read(reinterpret_cast<char*>(buffer), qint64(*size));
  if (n < 0) {
    // Kept apart from decoding faults, because after an abort the decoder's own state would not
    // say that the disk read failed.
    d->readFailed = true;
    *size = 0;
    return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  }
  *size = size_t(n);
  if (n == 0) return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
  // The sink gets exactly the n bytes read, not the size asked for, and may be an empty function.
  if (*d->bytes) (*d->bytes)(reinterpret_cast<const char*>(buffer), n);
  return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderWriteStatus countSamples(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                            const FLAC__int32* const[], void* data) {
  // The block size counts samples per channel, the same unit as total_samples, so stereo audio is
  // not counted twice.
  static_cast<Decoding*>(data)->decodedSamples += frame->header.blocksize;
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void readInfo(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data) {
  if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
  auto* d = static_cast<Decoding*>(data);
  const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
  d->haveInfo = true;
  d->sampleRate = info.sample_rate;
  d->totalSamples = info.total_samples;
  // In FLAC, a checksum of sixteen zero bytes means that the encoder stored none.
  d->md5Set = std::any_of(std::begin(info.md5sum), std::end(info.md5sum), [](FLAC__byte b) { return b != 0; });
}

void noteError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* data) {
  auto* d = static_cast<Decoding*>(data);
  // One damaged spot can set off a series of errors; the first is the closest to the cause.
  if (!d->problem.isEmpty()) return;
  // libFLAC checks a frame's CRC after decoding it: damage inside a frame is
  // mostly met earlier, as data that cannot be parsed ("lost sync").
  const char* fault = nullptr;
  switch (status) {
    case FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH:
      fault = "CRC error in the frame";
      break;
    case FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC:
      fault = "lost sync";
      break;
    case FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER:
      fault = "bad frame header";
      break;
    case FLAC__STREAM_DECODER_ERROR_STATUS_UNPARSEABLE_STREAM:
      fault = "data that cannot be parsed";
      break;
    default:
      d->problem = QStringLiteral("damaged FLAC metadata");
      return;
  }
  d->problem = QStringLiteral("damaged audio%1: %2").arg(d->at(), QLatin1String(fault));
}

}  // namespace

FlacCheck checkFlac(const QString& path, const std::function<void(const char*, qint64)>& bytes) {
  FlacCheck out;
  AudioCheck& check = out.audio;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    check.problem = QStringLiteral("the file cannot be read: ") + file.errorString();
    return out;
  }
  std::unique_ptr<FLAC__StreamDecoder, decltype(&FLAC__stream_decoder_delete)> decoder(FLAC__stream_decoder_new(),
                                                                                       FLAC__stream_decoder_delete);
  if (!decoder) {
    check.problem = QStringLiteral("no FLAC decoder could be made");
    return out;
  }
  Decoding d;
  d.file = &file;
  d.bytes = &bytes;
  // This has to come before the init call, as libFLAC refuses the setting afterwards. Without it,
  // finish would report a match for every file.
  FLAC__stream_decoder_set_md5_checking(decoder.get(), true);
  // Read straight through, without seeking: every byte passes once.
  if (FLAC__stream_decoder_init_stream(decoder.get(), readBytes, nullptr, nullptr, nullptr, nullptr, countSamples,
                                       readInfo, noteError, &d) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
    check.problem = QStringLiteral("no FLAC decoder could be made");
    return out;
  }
  // False only on a fatal failure. The decoder recovers from lost sync or a bad frame and still
  // returns true, so damage of that kind is known only through noteError.
  const bool ran = FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
  // Must be read before finish, which resets the decoder and its state.
  const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder.get());
  // The MD5 of the decoded samples is compared here; libFLAC skips an unset one.
  const bool md5Matches = FLAC__stream_decoder_finish(decoder.get());

  // Whatever the decoder left unread (it stops early on a fatal fault).
  if (!d.readFailed) {
    QByteArray rest(1 << 16, Qt::Uninitialized);
    while (true) {
      // Continues on the same file handle where readBytes stopped, so no byte is skipped or passed
      // twice. After a complete decoding the first read returns 0.
      const qint64 n = file.read(rest.data(), rest.size());
      if (n < 0) d.readFailed = true;
      if (n <= 0) break;
      if (bytes) bytes(rest.constData(), n);
    }
  }
  // Independent of the audio verdict: a damaged file can still have been read whole, and its
  // checksum is then complete.
  out.readWhole = !d.readFailed;

  if (d.sampleRate > 0) {
    check.decodedSeconds = double(d.decodedSamples) / d.sampleRate;
    if (d.totalSamples > 0) check.declaredSeconds = double(d.totalSamples) / d.sampleRate;
  }
  // The order matters, as one cause can meet several conditions: a failed read also stops the
  // decoder and leaves samples missing. The more direct cause is tested first.
  if (d.readFailed) {
    check.problem = QStringLiteral("the file cannot be read: ") + file.errorString();
  } else if (!d.problem.isEmpty()) {
    check.problem = d.problem;
  } else if (!ran) {
    check.problem = QStringLiteral("the FLAC stream cannot be decoded (%1)")
                        .arg(QString::fromLatin1(FLAC__StreamDecoderStateString[state]));
  } else if (!d.haveInfo) {
    check.problem = QStringLiteral("the FLAC stream has no STREAMINFO block");
  } else if (d.sampleRate == 0) {
    // No player can place such audio in time.
    check.problem = QStringLiteral("the FLAC stream declares no sample rate");
  } else if (d.decodedSamples == 0) {
    check.problem = QStringLiteral("no audio could be decoded");
  } else if (d.totalSamples > 0 && d.decodedSamples < d.totalSamples) {
    // declaredSeconds is set here, because this branch is reached only with a sample rate and a
    // total above 0. With 480000 samples declared at 48000 Hz and 432000 decoded, the text says
    // 9.00 s of 10.00 s.
    check.problem = QStringLiteral("only %1 s of %2 s could be decoded")
                        .arg(check.decodedSeconds, 0, 'f', 2)
                        .arg(*check.declaredSeconds, 0, 'f', 2);
  } else if (d.md5Set && !md5Matches) {
    // Tested last, since missing samples would change the MD5 too and the message about their
    // length says more.
    check.problem = QStringLiteral("the decoded audio does not match the MD5 checksum of the file");
  } else {
    check.ok = true;
  }
  return out;
}

}  // namespace zd::fileChecks
