#pragma once

#include "model/audio_format.h"
#include "views/settings/settings_controller.h"

#include <QVariantList>

namespace zd {

class Dialogs;

// The download section: default format, storage location, covers and
// goodies, keeping the computer awake, the command after each album.
class SettingsDownloadController : public zd::SettingsController {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by SettingsBinding")
  // The format list: {text, value, header}; headers have no value and cannot be chosen.
  Q_PROPERTY(QVariantList formatEntries READ formatEntries NOTIFY formatEntriesChanged)

 public:
  // dialogs: where a folder that cannot be written is reported.
  SettingsDownloadController(DatabaseService& settingsService, Dialogs& dialogs, QObject* parent = nullptr);

  QCoro::Task<> initialize() override;
  // Sorts the formats into their groups and builds the format list.
  QCoro::Task<> getAudioFormatsCategory();
  // The user picked a format by its name; anything else (a header) is ignored.
  Q_INVOKABLE void selectedFormatChanged(const QString& name);
  // The browse button: the folder picker, starting in the current location.
  QCoro::Task<> selectDownloadFolder();
  // The switches: each value is stored, then shown.
  QCoro::Task<> dlCoverChanged(bool value);
  QCoro::Task<> dlGoodiesChanged(bool value);

  // What the section's controls call.
  Q_INVOKABLE void browse();
  Q_INVOKABLE void toggleCoverDownload(bool on);
  Q_INVOKABLE void toggleGoodiesDownload(bool on);
  Q_INVOKABLE void toggleKeepAwake(bool on);
  // Stored without the blanks around it; empty turns the command off.
  Q_INVOKABLE void setAlbumDoneCommand(const QString& command);

  QVariantList formatEntries() const { return m_formatEntries; }

  const QList<AudioFormat>& losslessFormats() const { return m_groups.lossless; }
  const QList<AudioFormat>& cdQualityFormats() const { return m_groups.cdQuality; }
  const QList<AudioFormat>& lossyFormats() const { return m_groups.lossy; }
  const QList<AudioFormat>& otherFormats() const { return m_groups.other; }

 Q_SIGNALS:
  void formatEntriesChanged();

 private:
  Dialogs& m_dialogs;
  AudioFormatGroups m_groups;
  QVariantList m_formatEntries;
};

}  // namespace zd
