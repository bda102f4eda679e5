/*
 * Reads key="value" lines into a map and looks keys up in it. One malformed line, a blank one
 * included, rejects the whole content.
 */
#include "tag_config.h"

namespace zd::tagger {

std::optional<TagConfig> TagConfig::parse(const std::string& content, std::string& error) {
  TagConfig config;
  std::size_t start = 0;
  int lineNumber = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();

    const std::size_t eq = line.find('=');
    const std::size_t open = eq == std::string::npos ? std::string::npos : eq + 1;
    const std::size_t close = line.rfind('"');
    // For title="a "b"" the opening quote is at 6 and the last one ends the line, giving a "b". A
    // lone quote, as in title=", fails because close equals open.
    if (eq == 0 || open == std::string::npos || open >= line.size() || line[open] != '"' || close <= open ||
        close != line.size() - 1) {
      error = "malformed configuration line " + std::to_string(lineNumber);
      return std::nullopt;
    }
    // A repeated key keeps its last value.
    config.m_values[line.substr(0, eq)] = line.substr(open + 1, close - open - 1);
  }
  return config;
}

std::string TagConfig::value(const std::string& key) const {
  auto it = m_values.find(key);
  return it == m_values.end() ? std::string() : it->second;
}

}  // namespace zd::tagger
