#pragma once

#include "services/tag_manager/tag_values.h"

#include <QByteArray>
#include <QString>

namespace zd {

// Name of the tagger's configuration file for an audio file: the track
// number, the audio file's extension and ".tag" (3.flac.tag).
QString tagConfigFileName(const TagValues& values, const QString& audioFileName);

// The configuration file content: 20 key="value" lines in UTF-8.
QByteArray tagConfigContent(const TagValues& values);

}  // namespace zd
