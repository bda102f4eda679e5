#include "model/goodie_model.h"

namespace zd {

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
  m->currentState = productStateFromText(r.text("currentState"));
  return m;
}

}  // namespace zd
