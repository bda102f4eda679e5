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

Json GoodieModel::toMap() const {
  Json j = Json::object();
  j["id"] = jsonOf(id);
  j["fileFormatId"] = jsonOf(fileFormatId);
  j["name"] = jsonOf(name);
  j["description"] = jsonOf(description);
  j["url"] = jsonOf(url);
  j["originalUrl"] = jsonOf(originalUrl);
  j["size"] = jsonOf(size);
  j["currentState"] = productStateText(currentState).toStdString();
  return j;
}

QString GoodieModel::toJson() const { return dumpJsonText(toMap()); }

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
