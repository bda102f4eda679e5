#pragma once

#include <map>
#include <optional>
#include <string>

namespace zd::tagger {

// Exit codes of the tagger; each failure has its own so that the caller's log
// tells what went wrong without reading the message.
enum ExitCode : int {
  kOk = 0,
  kBadArguments = 2,
  kBadConfig = 3,
  kBadAudioFile = 4,
  kBadPicture = 5,
  kSaveFailed = 6,
};

// The tag configuration: key="value" lines. A value is everything between the
// first quote after "=" and the last quote of its line, so values may hold
// quotes themselves.
class TagConfig {
 public:
  // Parses the file content. On a malformed line returns nothing and sets error.
  static std::optional<TagConfig> parse(const std::string& content, std::string& error);

  // The value of a key, empty when the key is missing.
  std::string value(const std::string& key) const;

 private:
  std::map<std::string, std::string> m_values;
};

}  // namespace zd::tagger
