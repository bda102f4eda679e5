#include "services/tag_manager/tag_manager_service_impl.h"

#include "core/file_copy.h"
#include "core/file_work.h"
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

namespace {

// The files the tagger reads, beside the track: the cover as "folder.jpg"
// and the configuration file. Runs on the file-work pool (the folder may be
// on a slow share); an empty text on success, else why it failed.
QString prepareTagFiles(const QString& folder, const QString& configPath, const std::optional<QString>& coverPath,
                        const QByteArray& content) {
  if (QFileInfo::exists(configPath) && !QFile::remove(configPath))
    return QStringLiteral("Cannot remove the old ") + configPath;

  // The cover first: when it is missing, no configuration file is left behind.
  if (coverPath) {
    const QString target = QDir(folder).filePath(QStringLiteral("folder.jpg"));
    if (!QFileInfo(*coverPath).isFile()) return QStringLiteral("Cover not found: ") + *coverPath;
    // Copying the cover onto itself would delete it. Not QFile::copy: it
    // needs hard links or rename flags, which network shares refuse.
    if (QFileInfo(*coverPath).canonicalFilePath() != QFileInfo(target).canonicalFilePath()) {
      const QString error = copyIntoPlace(*coverPath, target);
      if (!error.isEmpty()) return QStringLiteral("Cannot copy the cover to ") + target + QStringLiteral(": ") + error;
    }
  }

  QFile config(configPath);
  if (!config.open(QIODevice::WriteOnly | QIODevice::Append) || config.write(content) != content.size() ||
      !config.flush())
    return QStringLiteral("Cannot write ") + configPath + QStringLiteral(": ") + config.errorString();
  return QString();
}

}  // namespace

QCoro::Task<bool> TagManagerServiceImpl::_writeTags(QString audioFilePath, std::optional<QString> coverPath,
                                                    TagValues values) {
  QPointer<TagManagerServiceImpl> self(this);
  QString configPath;
  bool ok = false;
  try {
    const QFileInfo audio(audioFilePath);
    const QString folder = audio.absolutePath();
    const QString fileName = audio.fileName();
    const QString configName = tagConfigFileName(values, fileName);
    configPath = QDir(folder).filePath(configName);

    const auto prepare = [folder, configPath, coverPath, content = tagConfigContent(values)] {
      return prepareTagFiles(folder, configPath, coverPath, content);
    };
    const QString prepared = co_await runFileWork(prepare);
    if (!self) co_return false;
    if (!prepared.isEmpty()) throw failure(prepared);

    m_log.finest(QStringLiteral("Starting tagger..."));
    const QString tagger = co_await getExecutablePath();
    if (!self) co_return false;
    if (!QFileInfo::exists(tagger)) {
      m_log.severe(QStringLiteral("Tagger not found at ") + tagger + QStringLiteral(", aborting tag"));
    } else {
      m_log.finest(QStringLiteral("Tagger found in ") + tagger);
      m_log.finest(QStringLiteral("Starting process for file ") + fileName + QStringLiteral(" in dir ") + folder);

      const QStringList arguments{QStringLiteral("--config"), configName, fileName};
      const auto result = co_await runProcess(tagger, arguments, folder);
      if (!self) co_return false;
      if (!result.started) throw failure(QStringLiteral("The tagger could not be started: ") + result.errorText);
      m_log.finer(QStringLiteral("Exited process : ") + QString::fromUtf8(result.standardOutput));
      if (result.exitCode != 0) {
        m_log.severe(result.crashed ? QStringLiteral("The tagger crashed: ") + result.errorText
                                    : QString::fromUtf8(result.standardError).trimmed());
      } else {
        m_log.finer(QStringLiteral("Process terminated correctly"));
        ok = true;
      }
      m_log.finer(QStringLiteral("Removing temp file"));
    }
  } catch (const std::exception& e) {
    m_log.severe(QStringLiteral("Tagging failed for ") + audioFilePath, LogError::from(e));
  }
  // The configuration file goes, whatever happened (a coroutine cannot wait
  // inside a handler, hence here).
  if (!configPath.isEmpty()) {
    const auto removeConfig = [configPath] {
      if (QFileInfo::exists(configPath)) QFile::remove(configPath);
    };
    co_await runFileWork(removeConfig);
  }
  co_return ok;
}

}  // namespace zd
