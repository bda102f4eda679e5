#include "model/local/history.h"

namespace zd {

namespace {

constexpr std::string_view kPrefix = R"({"albums":)";

// Hands each text of a JSON array that holds only strings, in the compact
// form this class writes, to `read`, one at a time. False when the array is
// not in that form; the caller then uses the full parser.
template <typename Read>
bool readCompactStringArray(std::string_view text, Read&& read) {
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
  if (text.size() == 2) return true;
  std::size_t pos = 1;
  std::string element;
  while (true) {
    if (!readJsonString(text, pos, element)) return false;
    read(std::string_view(element));
    if (pos >= text.size()) return false;
    if (text[pos] == ']') return pos + 1 == text.size();
    if (text[pos] != ',') return false;
    ++pos;
  }
}

// No "." or ".." among the names of the path (empty ones, from a doubled or
// trailing "/", are harmless), and no NUL, which would end it early.
bool hasOnlyPlainNames(QStringView path) {
  if (path.contains(QChar(0))) return false;
  for (const QStringView name : path.split(QLatin1Char('/'))) {
    if (name == QLatin1String(".") || name == QLatin1String("..")) return false;
  }
  return true;
}

}  // namespace

std::optional<QString> pathOutsideBaseFolder(const AlbumModel& album) {
  QStringList paths;
  const auto add = [&paths](const std::optional<QString>& path) {
    if (path) paths << *path;
  };
  add(album.outputFolder);
  add(album.downloadFolder);
  for (const TrackModelPtr& track : album.tracks) {
    add(track->downloadFolder);
    add(track->outputFolder);
    add(track->downloadFullPath());
    add(track->outputFullPath());
  }
  if (paths.isEmpty()) return std::nullopt;
  if (!album.baseFolder) return paths.first();
  const QString& base = *album.baseFolder;
  if (!base.startsWith(QLatin1Char('/')) || !hasOnlyPlainNames(base)) return base;
  const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
  for (const QString& path : std::as_const(paths)) {
    if (!path.startsWith(prefix)) return path;
    const QStringView inside = QStringView(path).sliced(prefix.size());
    // Only slashes left: the base folder itself.
    if (!hasOnlyPlainNames(inside) || inside.count(QLatin1Char('/')) == inside.size()) return path;
  }
  return std::nullopt;
}

History History::fromAlbums(const AlbumList& list) {
  std::string out = "[";
  bool first = true;
  for (const auto& album : list) {
    if (!first) out += ',';
    first = false;
    const std::string text = album->toJsonUtf8();
    if (!appendJsonString(out, text)) out += dumpJson(Json(text));
  }
  out += ']';
  History h;
  h.albums = std::move(out);
  return h;
}

AlbumList History::toAlbums() const {
  AlbumList list;
  if (!albums) return list;
  if (readCompactStringArray(*albums, [&list](std::string_view text) { list.append(AlbumModel::fromJson(text)); })) {
    return list;
  }
  list.clear();
  const Json array = parseJson(std::string_view(*albums));
  if (!array.is_array()) throw DecodeError(QStringLiteral("The stored album list is not an array"));
  list.reserve(qsizetype(array.size()));
  for (const Json& text : array) {
    if (!text.is_string()) throw DecodeError(QStringLiteral("An entry of the stored album list is not a text"));
    list.append(AlbumModel::fromJson(std::string_view(text.get_ref<const std::string&>())));
  }
  return list;
}

Json History::toMap() const {
  Json j = Json::object();
  j["albums"] = albums ? Json(*albums) : Json();
  return j;
}

std::string History::toJson() const {
  std::string out(kPrefix);
  if (!albums || !appendJsonString(out, *albums)) {
    if (albums) return dumpJson(toMap());
    out += "null";
  }
  out += '}';
  return out;
}

History History::fromMap(const Json& map) {
  const JsonObjectReader r(map, "History");
  History h;
  if (const Json* v = r.find("albums"); v && !v->is_null()) {
    if (!v->is_string()) r.fail("albums", "a text");
    h.albums = v->get<std::string>();
  }
  return h;
}

History History::fromJson(std::string_view text) {
  // The form written by toJson is read directly; any other JSON goes through the parser.
  if (text.substr(0, kPrefix.size()) == kPrefix) {
    std::size_t pos = kPrefix.size();
    std::string albums;
    if (readJsonString(text, pos, albums)) {
      if (text.substr(pos) == "}") {
        History h;
        h.albums = std::move(albums);
        return h;
      }
    } else if (text.substr(pos) == "null}") {
      // Only in place of the literal: after one, "null}" is a fault for the parser to report.
      return History{};
    }
  }
  return fromMap(parseJson(text));
}

}  // namespace zd
