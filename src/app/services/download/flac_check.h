#pragma once

#include "services/download/file_checks.h"

#include <QString>

#include <functional>
#include <optional>

namespace zd::fileChecks {

// Whether the file holds a FLAC stream: its "fLaC" mark at the start or right
// after an ID3v2 tag. False too when it cannot be read. Blocking: file work only.
bool isFlacFile(const QString& path);

struct FlacCheck {
  AudioCheck audio;
  bool readWhole = false;  // every byte of the file went to the byte sink
};

// Decodes a FLAC file whole in this process: ok when no frame is damaged, the
// samples add up to the count STREAMINFO declares (when it declares one) and
// their MD5 matches the one it holds (when it holds one). `bytes`, when
// given, sees every byte of the file once and in order, also those past where
// decoding stopped, so that a checksum can be taken in the same read.
// Blocking: file work only.
FlacCheck checkFlac(const QString& path, const std::function<void(const char* data, qint64 size)>& bytes = {});

}  // namespace zd::fileChecks
