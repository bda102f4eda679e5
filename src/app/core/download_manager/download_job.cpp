/*
 * Maps each download state and type to a fixed name spelled like its enumerator.
 */
#include "core/download_manager/download_job.h"

namespace zd {

QString nameOf(DownloadState state) {
  // With no default label, compilers can warn when a new enumerator has no case here.
  switch (state) {
    case DownloadState::inQueue:
      return QStringLiteral("inQueue");
    case DownloadState::downloading:
      return QStringLiteral("downloading");
    case DownloadState::paused:
      return QStringLiteral("paused");
    case DownloadState::failed:
      return QStringLiteral("failed");
    case DownloadState::finished:
      return QStringLiteral("finished");
    case DownloadState::canceled:
      return QStringLiteral("canceled");
  }
  return {};
}

QString nameOf(DownloadType type) {
  switch (type) {
    case DownloadType::cover:
      return QStringLiteral("cover");
    case DownloadType::largeCover:
      return QStringLiteral("largeCover");
    case DownloadType::goodie:
      return QStringLiteral("goodie");
    case DownloadType::track:
      return QStringLiteral("track");
  }
  // Reached only by a value that matches no enumerator, such as one cast from an integer; the name
  // is then empty.
  return {};
}

}  // namespace zd
