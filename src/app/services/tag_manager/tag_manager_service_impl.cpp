#include "services/tag_manager/tag_manager_service_impl.h"

#include "core/globals.h"
#include "core/logger.h"
#include "core/process.h"
#include "platform/folder_paths.h"
#include "platform/plugin_registry.h"
#include "services/tag_manager/tag_config_file.h"
#include "services/tag_manager/tagger_asset.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>

#include <stdexcept>

namespace zd {

namespace {

const QString kAsset = QStringLiteral("tools/id3-tag-cli");
const QString kInstallKey = QStringLiteral("\x01install-tagger");

std::runtime_error failure(const QString& text) { return std::runtime_error(text.toStdString()); }

QString supportFolder() {
  if (!globals().appSupportPath.isEmpty()) return globals().appSupportPath;
  if (auto* paths = platform::plugin<platform::FolderPaths>()) return paths->applicationSupport();
  return {};
}

}  // namespace

TagManagerServiceImpl::TagManagerServiceImpl(Registry& registry)
    : m_log(getLogger(QStringLiteral("TagManagerService"))), m_locks(new KeyedLock(this)) {
  Q_UNUSED(registry);
}

QCoro::Task<QString> TagManagerServiceImpl::getExecutablePath() {
  // One install at a time: a second caller finds the tagger in place.
  KeyedLock::Guard guard = co_await m_locks->lock(kInstallKey);
  co_return co_await _install();
}

QCoro::Task<QString> TagManagerServiceImpl::_install() {
  try {
    m_log.finest(QStringLiteral("Loading asset"));
    QFile asset(assetPath(kAsset));
    if (!asset.open(QIODevice::ReadOnly))
      throw failure(QStringLiteral("Cannot read the asset ") + asset.fileName() + QStringLiteral(": ") +
                    asset.errorString());
    const QByteArray bytes = asset.readAll();
    asset.close();
    m_log.finest(QStringLiteral("Creating buffer"));

    const QString support = supportFolder();
    if (support.isEmpty()) throw failure(QStringLiteral("No application-support folder"));
    if (!QFileInfo::exists(support)) {
      m_log.finest(QStringLiteral("Creating support dir"));
      if (!QDir().mkpath(support)) throw failure(QStringLiteral("Cannot create ") + support);
    }

    const QString path = QDir(support).filePath(QStringLiteral("tagger"));
    if (QFileInfo::exists(path)) {
      m_log.finest(QStringLiteral("Tagger exists"));
      co_return path;
    }

    m_log.finest(QStringLiteral("Installing tagger in ") + path);
    // Written whole or not at all: a half-written tagger would stay forever,
    // since an installed tagger is never replaced.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
      throw failure(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString());
    m_log.finest(QStringLiteral("Tagger installed"));

    m_log.finest(QStringLiteral("Making tagger executable"));
    const QStringList chmodArgs{QStringLiteral("+x"), path};
    const auto chmod = co_await runProcess(QStringLiteral("chmod"), chmodArgs);
    m_log.finest(QStringLiteral("Exit code: ") + QString::number(chmod.exitCode) + QStringLiteral(" stdout: ") +
                 QString::fromUtf8(chmod.standardOutput) + QStringLiteral(" stderr: ") +
                 QString::fromUtf8(chmod.standardError));
    co_return path;
  } catch (const std::exception& e) {
    m_log.severe(QStringLiteral("Could not install the tagger"), LogError::from(e));
  }
  co_return QStringLiteral("ERROR");
}

QCoro::Task<bool> TagManagerServiceImpl::writeTags(QString audioFilePath, std::optional<QString> coverPath,
                                                   TagValues values) {
  QPointer<TagManagerServiceImpl> self(this);
  const QString folder = QFileInfo(audioFilePath).absolutePath();
  KeyedLock::Guard guard = co_await m_locks->lock(folder);
  if (!self) co_return false;
  co_return co_await _writeTags(std::move(audioFilePath), std::move(coverPath), std::move(values));
}

QCoro::Task<bool> TagManagerServiceImpl::_writeTags(QString audioFilePath, std::optional<QString> coverPath,
                                                    TagValues values) {
  QString configPath;
  try {
    const QFileInfo audio(audioFilePath);
    const QString folder = audio.absolutePath();
    const QString fileName = audio.fileName();
    const QString configName = tagConfigFileName(values, fileName);
    configPath = QDir(folder).filePath(configName);

    if (QFileInfo::exists(configPath) && !QFile::remove(configPath))
      throw failure(QStringLiteral("Cannot remove the old ") + configPath);

    // The cover first: when it is missing, no configuration file is left behind.
    if (coverPath) {
      const QString target = QDir(folder).filePath(QStringLiteral("folder.jpg"));
      if (!QFileInfo(*coverPath).isFile()) throw failure(QStringLiteral("Cover not found: ") + *coverPath);
      // Copying the cover onto itself would delete it.
      if (QFileInfo(*coverPath).canonicalFilePath() != QFileInfo(target).canonicalFilePath()) {
        QFile::remove(target);
        QFile cover(*coverPath);
        if (!cover.copy(target))
          throw failure(QStringLiteral("Cannot copy the cover to ") + target + QStringLiteral(": ") +
                        cover.errorString());
      }
    }

    QFile config(configPath);
    const QByteArray content = tagConfigContent(values);
    if (!config.open(QIODevice::WriteOnly | QIODevice::Append) || config.write(content) != content.size() ||
        !config.flush())
      throw failure(QStringLiteral("Cannot write ") + configPath + QStringLiteral(": ") + config.errorString());
    config.close();

    m_log.finest(QStringLiteral("Starting tagger..."));
    const QString tagger = co_await getExecutablePath();
    if (!QFileInfo::exists(tagger)) {
      m_log.severe(QStringLiteral("Tagger not found at ") + tagger + QStringLiteral(", aborting tag"));
      co_return false;
    }
    m_log.finest(QStringLiteral("Tagger found in ") + tagger);
    m_log.finest(QStringLiteral("Starting process for file ") + fileName + QStringLiteral(" in dir ") + folder);

    const QStringList arguments{QStringLiteral("--config"), configName, fileName};
    const auto result = co_await runProcess(tagger, arguments, folder);
    if (!result.started) throw failure(QStringLiteral("The tagger could not be started: ") + result.errorText);
    m_log.finer(QStringLiteral("Exited process : ") + QString::fromUtf8(result.standardOutput));
    bool ok = false;
    if (result.exitCode != 0) {
      m_log.severe(result.crashed ? QStringLiteral("The tagger crashed: ") + result.errorText
                                  : QString::fromUtf8(result.standardError).trimmed());
    } else {
      m_log.finer(QStringLiteral("Process terminated correctly"));
      ok = true;
    }
    if (QFileInfo::exists(configPath)) {
      m_log.finer(QStringLiteral("Removing temp file"));
      QFile::remove(configPath);
    }
    co_return ok;
  } catch (const std::exception& e) {
    m_log.severe(QStringLiteral("Tagging failed for ") + audioFilePath, LogError::from(e));
    if (!configPath.isEmpty() && QFileInfo::exists(configPath)) QFile::remove(configPath);
  }
  co_return false;
}

}  // namespace zd
