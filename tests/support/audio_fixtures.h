#pragma once

// Small audio fixtures made with ffmpeg at test time, and ffprobe as the
// independent reader of what the application wrote.

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace zd::test {

struct ProgramRun {
  int exitCode = -1;
  QByteArray standardOutput;
  QByteArray standardError;
};

// Fixture helper: runs a program to its end (blocking is fine in a test).
inline ProgramRun runProgram(const QString& program, const QStringList& arguments, const QString& workingDir = {}) {
  QProcess p;
  if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
  p.start(program, arguments);
  ProgramRun run;
  if (!p.waitForStarted(-1) || !p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return run;
  run.exitCode = p.exitCode();
  run.standardOutput = p.readAllStandardOutput();
  run.standardError = p.readAllStandardError();
  return run;
}

inline bool ffmpeg(QStringList arguments) {
  arguments.prepend(QStringLiteral("error"));
  arguments.prepend(QStringLiteral("-loglevel"));
  arguments.prepend(QStringLiteral("-y"));
  return runProgram(QStringLiteral("ffmpeg"), arguments).exitCode == 0;
}

// A 64x64 JPEG picture.
inline bool makeCover(const QString& path) {
  return ffmpeg({"-f", "lavfi", "-i", "color=c=blue:s=64x64", "-frames:v", "1", path});
}

// A sine tone FLAC of the given length, rate and bit depth (16 or 24), with an
// embedded cover picture when coverPath is given.
inline bool makeFlac(const QString& path, int sampleRate, int bitDepth, const QString& coverPath = {},
                     double seconds = 2) {
  QStringList args{"-f", "lavfi", "-i",
                   QStringLiteral("sine=frequency=440:duration=%1:sample_rate=%2").arg(seconds).arg(sampleRate)};
  if (!coverPath.isEmpty())
    args << "-i" << coverPath << "-map"
         << "0:a"
         << "-map"
         << "1:v";
  args << "-c:a"
       << "flac"
       << "-sample_fmt" << (bitDepth == 24 ? "s32" : "s16");
  if (bitDepth == 24)
    args << "-bits_per_raw_sample"
         << "24";
  if (!coverPath.isEmpty())
    args << "-c:v"
         << "copy"
         << "-disposition:v"
         << "attached_pic";
  args << "-metadata"
       << "title=Source title" << path;
  return ffmpeg(args);
}

// What ffprobe reads from a file: the audio stream, whether a cover picture
// stream is there, and the tags (keys in lower case).
struct Probe {
  bool ok = false;
  QString codec;
  QString sampleFormat;
  int sampleRate = 0;
  int bitsPerRawSample = 0;
  double duration = 0;  // seconds, as the container gives it
  bool hasCover = false;
  QMap<QString, QString> tags;
};

inline Probe ffprobe(const QString& path) {
  Probe probe;
  const ProgramRun run = runProgram(QStringLiteral("ffprobe"),
                                    {"-v", "error", "-print_format", "json", "-show_format", "-show_streams", path});
  if (run.exitCode != 0) return probe;
  const auto json = nlohmann::json::parse(run.standardOutput.toStdString(), nullptr, false);
  if (json.is_discarded()) return probe;
  auto text = [](const nlohmann::json& j, const char* key) {
    return j.contains(key) && j[key].is_string() ? QString::fromStdString(j[key].get<std::string>()) : QString();
  };
  for (const auto& s : json.value("streams", nlohmann::json::array())) {
    if (s.value("codec_type", "") == "audio" && probe.codec.isEmpty()) {
      probe.codec = text(s, "codec_name");
      probe.sampleFormat = text(s, "sample_fmt");
      probe.sampleRate = text(s, "sample_rate").toInt();
      probe.bitsPerRawSample = text(s, "bits_per_raw_sample").toInt();
    } else if (s.value("codec_type", "") == "video" && s.contains("disposition") &&
               s["disposition"].value("attached_pic", 0) == 1) {
      probe.hasCover = true;
    }
  }
  if (json.contains("format")) probe.duration = text(json["format"], "duration").toDouble();
  if (json.contains("format") && json["format"].contains("tags")) {
    for (const auto& [key, value] : json["format"]["tags"].items())
      if (value.is_string()) probe.tags.insert(QString::fromStdString(key).toLower(), QString::fromStdString(value));
  }
  probe.ok = !probe.codec.isEmpty();
  return probe;
}

}  // namespace zd::test
