// id3-tag-cli --config <configuration file> <audio file>
//
// Writes the tags listed in the configuration file, and the cover picture it
// names, into the audio file. Both names are relative to the working
// directory; the picture must lie inside it.

#include "tag_config.h"
#include "tag_writer.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using namespace zd::tagger;

namespace {

int fail(int code, const std::string& message) {
  std::cerr << "id3-tag-cli: " << message << std::endl;
  return code;
}

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return false;
  out = buffer.str();
  return true;
}

std::string realPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// Loads the picture named by the configuration. A name that does not exist
// means no picture; one that exists but cannot be used is an error.
int loadPicture(const std::string& name, std::optional<Picture>& picture) {
  if (name.empty()) return kOk;
  struct stat info {};
  if (::lstat(name.c_str(), &info) != 0 && errno == ENOENT) return kOk;

  // Only files inside the working directory: the name comes from outside.
  const std::string cwd = realPath(".");
  const std::string resolved = realPath(name);
  if (name.front() == '/' || cwd.empty() || resolved.empty() || resolved.rfind(cwd + "/", 0) != 0)
    return fail(kBadPicture, "picture outside the working directory: " + name);

  std::string data;
  if (!readFile(name, data) || data.empty()) return fail(kBadPicture, "cannot read picture " + name);
  Picture p;
  if (data.size() > 3 && static_cast<unsigned char>(data[0]) == 0xFF && static_cast<unsigned char>(data[1]) == 0xD8 &&
      static_cast<unsigned char>(data[2]) == 0xFF) {
    p.type = PictureType::jpeg;
  } else if (data.size() > 8 && data.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
    p.type = PictureType::png;
  } else {
    return fail(kBadPicture, "picture is neither JPEG nor PNG: " + name);
  }
  p.data.assign(data.begin(), data.end());
  picture = std::move(p);
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::strcmp(argv[1], "--config") != 0 || argv[2][0] == '\0' || argv[3][0] == '\0')
    return fail(kBadArguments, "usage: id3-tag-cli --config <configuration file> <audio file>");
  const std::string configPath = argv[2];
  const std::string audioPath = argv[3];

  std::string content;
  if (!readFile(configPath, content)) return fail(kBadConfig, "cannot read configuration " + configPath);
  std::string error;
  const auto config = TagConfig::parse(content, error);
  if (!config) return fail(kBadConfig, error + " in " + configPath);

  struct stat info {};
  if (::stat(audioPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return fail(kBadAudioFile, "audio file not found: " + audioPath);

  std::optional<Picture> picture;
  if (const int code = loadPicture(config->value("picture"), picture); code != kOk) return code;

  const WriteResult result = writeTags(audioPath, TrackTags::fromConfig(*config), picture ? &*picture : nullptr);
  if (result.code != kOk) return fail(result.code, result.message);
  std::cout << "tags written to " << audioPath << std::endl;
  return kOk;
}
