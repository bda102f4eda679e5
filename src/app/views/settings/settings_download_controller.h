#pragma once

#include "model/audio_format.h"
#include "views/settings/settings_controller.h"

#include <QVariantList>

namespace zd {

// The download section: default format, storage location, covers and goodies.
class SettingsDownloadController : public zd::SettingsController {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by SettingsBinding")
  // Name of the default format ("FLAC CD").
  Q_PROPERTY(QString selectedFormat READ selectedFormat NOTIFY selectedFormatUpdated)
  // While true the format list asks the user to choose.
  Q_PROPERTY(bool isFirstLaunch READ isFirstLaunch NOTIFY isFirstLaunchChanged)
  Q_PROPERTY(QString storageLocation READ storageLocation NOTIFY storageLocationChanged)
  // The format list: {text, value, header}; headers have no value and cannot be chosen.
  Q_PROPERTY(QVariantList formatEntries READ formatEntries NOTIFY formatEntriesChanged)

 public:
  explicit SettingsDownloadController(Registry& registry, QObject* parent = nullptr);

  QCoro::Task<> initialize() override;
  // Sorts the formats into their groups and builds the format list.
  QCoro::Task<> getAudioFormatsCategory();
  // The user picked a format by its name; anything else (a header) is ignored.
  Q_INVOKABLE void selectedFormatChanged(const QString& name);
  // The browse button: the folder picker, starting in the current location.
  QCoro::Task<> selectDownloadFolder();
  // The switches: each value is stored before the switch shows it.
  QCoro::Task<> dlCoverChanged(bool value);
  QCoro::Task<> dlGoodiesChanged(bool value);

  // What the section's controls call.
  Q_INVOKABLE void browse();
  Q_INVOKABLE void toggleCoverDownload(bool on);
  Q_INVOKABLE void toggleGoodiesDownload(bool on);

  QString selectedFormat() const { return m_selectedFormat; }
  bool isFirstLaunch() const { return m_isFirstLaunch; }
  QString storageLocation() const { return m_storageLocation; }
  QVariantList formatEntries() const { return m_formatEntries; }

  const QList<AudioFormat>& losslessFormats() const { return m_lossless; }
  const QList<AudioFormat>& cdQualityFormats() const { return m_cdQuality; }
  const QList<AudioFormat>& lossyFormats() const { return m_lossy; }
  const QList<AudioFormat>& otherFormats() const { return m_other; }

 Q_SIGNALS:
  void selectedFormatUpdated();
  void isFirstLaunchChanged();
  void storageLocationChanged();
  void formatEntriesChanged();

 private:
  void buildFormatEntries();
  void setSelectedFormat(const QString& name);
  void setFirstLaunch(bool on);
  void setStorageLocation(const QString& folder);

  QString m_selectedFormat = QStringLiteral("FLAC");
  bool m_isFirstLaunch = false;
  QString m_storageLocation;
  QList<AudioFormat> m_formats;
  QList<AudioFormat> m_lossless;
  QList<AudioFormat> m_cdQuality;
  QList<AudioFormat> m_lossy;
  QList<AudioFormat> m_other;
  QVariantList m_formatEntries;
};

}  // namespace zd
