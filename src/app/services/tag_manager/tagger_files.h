#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace zd {

// The file work of the tag manager. Each function only touches the files it
// is given and reports back in values, so that it can run on a worker thread
// while the GUI thread goes on; the caller logs.

struct TaggerInstall {
  QString path;       // the installed tagger; empty when the install failed
  QStringList steps;  // what was done, in order, for the log
  QString error;      // why it failed
};

// Makes sure the tagger of the application (the asset file) is installed as
// "tagger" in the support folder: written when missing, replaced when it
// differs from the asset (an update brings a new tagger), and executable.
TaggerInstall installTaggerBlocking(const QString& assetFile, const QString& supportFolder);

// Prepares one tagging in the audio file's folder: removes a leftover
// configuration file, copies the cover to "folder.jpg" (unless it is that
// file) and writes the configuration. Returns the error, if any; on error no
// configuration file is left behind.
std::optional<QString> prepareTaggingBlocking(const QString& configPath, const std::optional<QString>& coverPath,
                                              const QString& folder, const QByteArray& configContent);

// Removes the file if it exists; true when there was one.
bool removeIfPresentBlocking(const QString& path);

}  // namespace zd
