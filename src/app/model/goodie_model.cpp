/*
 * Turns a store extra into its downloadable record and carries that record to and from JSON.
 * writeJson and the two readers, fromMap and read, share the same eight keys, so a new field has
 * to be added to all three; the readers differ in that fromMap throws where read gives null.
 */
#include "model/goodie_model.h"

namespace zd {

// Nothing is checked here: a field absent in the store's record stays absent, the id included.
// Size and state are not taken from the store but start out empty and idle.
std::shared_ptr<GoodieModel> GoodieModel::fromGoodie(const Goodie& goodie) {
  auto m = std::make_shared<GoodieModel>();
  m->id = goodie.id;
  m->fileFormatId = goodie.fileFormatId;
  m->name = goodie.name;
  m->description = goodie.description;
  m->url = goodie.url;
  m->originalUrl = goodie.originalUrl;
  m->size = QString();
  m->currentState = ProductState::idle;
  return m;
}

// Appends to out, which may already hold text.
void GoodieModel::writeJson(std::string& out) const {
  JsonObjectWriter w(out);
  w.value("id", id);
  w.value("fileFormatId", fileFormatId);
  w.value("name", name);
  w.value("description", description);
  w.value("url", url);
  w.value("originalUrl", originalUrl);
  w.value("size", size);
  w.value("currentState", productStateText(currentState));
  w.finish();
}

Json GoodieModel::toMap() const { return jsonOfRecord(*this); }

QString GoodieModel::toJson() const {
  std::string text;
  writeJson(text);
  return toQString(text);
}

std::shared_ptr<GoodieModel> GoodieModel::fromMap(const Json& map) {
  const JsonObjectReader r(map, "GoodieModel");
  auto m = std::make_shared<GoodieModel>();
  m->id = r.optInt("id");
  m->fileFormatId = r.optInt("fileFormatId");
  m->name = r.optText("name");
  m->description = r.optText("description");
  m->url = r.optText("url");
  m->originalUrl = r.optText("originalUrl");
  m->size = r.optText("size");
  // The only key that has to be present; the others are read as optional and may be missing.
  m->currentState = productStateFromText(r.text("currentState"));
  return m;
}

std::shared_ptr<GoodieModel> GoodieModel::read(JsonPullReader& in) {
  static constexpr JsonKeys<8> k("id", "fileFormatId", "name", "description", "url", "originalUrl", "size",
                                 "currentState");
  auto m = std::make_shared<GoodieModel>();
  // The mask repeats the requirement of fromMap, so both routes insist on "currentState" alone.
  const bool ok = in.object(k, k.mask({"currentState"}), [&](int key) {
    switch (key) {
      case k["id"]:
        return in.integer(m->id);
      case k["fileFormatId"]:
        return in.integer(m->fileFormatId);
      case k["name"]:
        return in.text(m->name);
      case k["description"]:
        return in.text(m->description);
      case k["url"]:
        return in.text(m->url);
      case k["originalUrl"]:
        return in.text(m->originalUrl);
      case k["size"]:
        return in.text(m->size);
      case k["currentState"]:
        return readProductState(in, m->currentState);
    }
    return false;
  });
  // A failure part-way drops the half-filled object, so the caller gets a full record or null.
  return ok ? m : nullptr;
}

}  // namespace zd
