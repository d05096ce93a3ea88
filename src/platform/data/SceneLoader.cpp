#include "platform/data/SceneLoader.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/data/AssetManifest.h"
#include "platform/data/AssetName.h"
#include "platform/data/Binding.h"
#include "platform/data/JsonFile.h"
#include "platform/data/Prefab.h"
#include "platform/data/Registry.h"
#include "platform/scene/Layers.h"

namespace platform {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// How deeply objects may nest (children and prefab copies inside one another), and how deeply a
// field's value may nest arrays and objects. Real content stays far below both; past them a
// file is refused before any part of the game walks it recursively.
constexpr int kMaxObjectDepth = 256;
constexpr int kMaxValueDepth = 64;
// Messages quote the values they refuse; a huge value is cut short.
constexpr std::size_t kMaxMessageLength = 1000;

// The nesting depth of a value (a plain value is 0), counted no further than `limit` + 1.
int Nesting(const json& j, int limit) {
  if (!j.is_structured()) return 0;
  int deepest = 0;
  for (const json& e : j) {
    // At limit 0 the loop stops before descending, so the recursion itself is bounded. With a
    // limit of 64, a value nested 64 deep gives 64, and one nested 1000 deep gives 65, which is
    // enough for the caller to refuse it.
    if (deepest >= limit) break;
    deepest = std::max(deepest, Nesting(e, limit - 1));
  }
  return deepest + 1;
}

// A prefab named in data is a file inside the data folder (or beside the file naming it), never
// an absolute path or one that climbs out with "..", like every other asset name.
std::shared_ptr<const Prefab> LoadNamedPrefab(const std::string& name, const fs::path& assetsDir,
                                              const fs::path& besides = {}) {
  if (!IsAssetName(name)) {
    throw DataError(std::vector<DataIssue>{{name, "", "", "a prefab must be a file inside the assets folder"}});
  }
  return Prefab::Load(name, assetsDir, besides);
}

// Prefabs used as templates are checked once; a template that names itself is not re-entered.
// A file read again once it has changed is a new prefab, and is checked again.
enum class CheckState { Checking, Clean, Broken };
struct TemplateCheck {
  std::weak_ptr<const Prefab> prefab;
  CheckState state = CheckState::Checking;
  std::vector<DataIssue> issues;
};
// One load across the files its prefab copies bring in: what it has built so far, and the
// prefabs it has looked up, each file found and read once however many copies it makes.
struct LoadState {
  std::size_t objects = 0;
  std::uintmax_t prefabBytes = 0;
  std::map<std::pair<std::string, fs::path>, std::shared_ptr<const Prefab>> prefabs;
};

std::map<std::string, TemplateCheck>& TemplateChecks() {
  static std::map<std::string, TemplateCheck> checks;
  return checks;
}

class Builder : public ReadContext {
 public:
  Builder(std::string file, fs::path source, fs::path assetsDir, std::vector<std::string> instanceChain,
          LoadState& load)
      : file_(std::move(file)),
        source_(std::move(source)),
        assetsDir_(std::move(assetsDir)),
        chain_(std::move(instanceChain)),
        load_(load) {
    chain_.push_back(file_);
  }

  // `all` owns the objects; `roots` holds plain pointers to some of them, so the two have to
  // travel together.
  BuiltObjects objects;
  std::vector<DataIssue> issues;

  GameObject* BuildObject(const json& j, GameObject* parent, const std::string& parentPath) {
    if (!j.is_object()) {
      Issue(parentPath, "", "an object must be a JSON object, got " + j.dump());
      return nullptr;
    }
    // Roots are at depth 0, so depths 0 to 255 are built and 256 is refused. The test stands
    // before the prefab branch so that instances are counted as well.
    if (depth_ >= kMaxObjectDepth) {
      Issue(parentPath, "children", "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
      return nullptr;
    }
    if (j.contains("prefab")) return BuildInstance(j, parent, parentPath);
    const std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "GameObject";
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    GameObject* obj = NewObject(name, parent);
    // The object's own keys go first, so its layer, active flag and transform are set before any
    // component is attached or child is built.
    for (const auto& [key, value] : j.items()) {
      if (key == "components" || key == "children") continue;
      if (!ApplyObjectKey(*obj, key, value, path)) Issue(path, key, "unknown key");
    }
    if (j.contains("components")) BuildComponents(*obj, j["components"], path);
    if (j.contains("children")) BuildChildren(*obj, j["children"], path);
    return obj;
  }

  void ResolveRefs() {
    // Runs after the whole tree exists, since a reference may name an object that comes later in
    // the file. One that fails only adds an issue, and the rest are still resolved.
    for (auto& p : pending_) {
      GameObject* target = Resolve(p.path, p.holder);
      if (!target) {
        issues.push_back({file_, p.objectPath, p.field, "reference to '" + p.path + "' does not resolve"});
        continue;
      }
      const std::string error = p.assign(*target);
      if (!error.empty()) issues.push_back({file_, p.objectPath, p.field, error});
    }
    pending_.clear();
  }

  // Asks every component built what it needs of its object tree (after references resolve).
  void CheckSetups() {
    // The list also holds the objects merged in from prefab copies, so those are checked here,
    // with their instance's overrides already applied, and BuildInstance does not check them
    // itself.
    for (const auto& o : objects.all) {
      for (const auto& c : o->components()) {
        const std::string type = ComponentTypeName(*c);
        try {
          for (const std::string& problem : c->SetupProblems()) Issue(o->path(), type, problem);
        } catch (const std::exception& e) {
          Issue(o->path(), type, std::string("set-up check failed: ") + e.what());
        }
      }
    }
  }

  void DeferRef(const std::string& path, Assign assign) override {
    // The holder, path and field are copied now because the next field read overwrites them, long
    // before ResolveRefs needs them.
    pending_.push_back({path, std::move(assign), holder_, currentPath_, currentField_});
  }

  // A template is checked once this file is built, not in the middle of it: a check builds the
  // template whole, and checks begun inside one another would each hold a build at once.
  std::shared_ptr<const Prefab> LoadPrefab(const std::string& name) override {
    std::shared_ptr<const Prefab> prefab;
    try {
      prefab = FindPrefab(name);
    } catch (const DataError& e) {
      Fail(std::string(e.what()));
    }
    templates_.push_back({prefab, file_, currentPath_, currentField_});
    return prefab;
  }

  // Checks the templates the file and its prefab copies named; a broken one is a problem of the
  // field that named it.
  void CheckTemplates() {
    for (const TemplateUse& use : std::exchange(templates_, {})) {
      if (const auto problem = CheckTemplate(use.prefab)) {
        std::string message = "prefab " + use.prefab->name + " has errors: " + *problem;
        if (message.size() > kMaxMessageLength) message = message.substr(0, kMaxMessageLength) + "...";
        issues.push_back({use.file, use.objectPath, use.field, std::move(message)});
      }
    }
  }

  // `spelled` is the key as the file wrote it, for the message about a field set twice.
  void ReadField(Component& c, const FieldInfo& field, const json& value, const std::string& path,
                 const std::string& fieldLabel, const std::string& spelled) {
    if (!FirstSetting(c, field.name, path, fieldLabel, spelled)) return;
    // Set before the read because DeferRef captures it: it is the object that "." and "./Child"
    // references start from.
    holder_ = &c.gameObject();
    Guarded(path, fieldLabel, value, [&] { field.read(c, value, *this); });
  }

  std::filesystem::path AssetsDir() const override { return assetsDir_; }
  // Nesting level of the object being built. BuildInstance copies it into the nested Builder, so
  // the limit counts straight through prefab copies.
  int depth_ = 0;

 private:
  struct Pending {
    std::string path;
    Assign assign;
    GameObject* holder;
    std::string objectPath;
    std::string field;
  };
  struct TemplateUse {
    std::shared_ptr<const Prefab> prefab;
    std::string file;
    std::string objectPath;
    std::string field;
  };

  void Issue(const std::string& path, const std::string& field, std::string message) {
    if (message.size() > kMaxMessageLength) message = message.substr(0, kMaxMessageLength) + "...";
    issues.push_back({file_, path, field, std::move(message)});
  }

  // One field of one component is read once per file. Two spellings of one override key
  // ("A:T.f" and "A/:T.f") would otherwise read it twice, and the second read would replace a
  // list whose elements the first read's references are still waiting to fill in.
  bool FirstSetting(const Component& c, const std::string& field, const std::string& path, const std::string& label,
                    const std::string& spelled) {
    // try_emplace leaves an existing entry alone, so on a repeat `it->second` is still the first
    // spelling, which the message quotes. The component's address is part of the key, so two
    // components of one type do not clash.
    const auto [it, fresh] = settings_.try_emplace({&c, field}, spelled);
    if (!fresh) Issue(path, label, "'" + spelled + "' sets the same field as '" + it->second + "'");
    return fresh;
  }

  std::shared_ptr<const Prefab> FindPrefab(const std::string& name) {
    std::shared_ptr<const Prefab>& found = load_.prefabs[{name, source_.parent_path()}];
    if (!found) found = LoadNamedPrefab(name, assetsDir_, source_);
    return found;
  }

  GameObject* NewObject(const std::string& name, GameObject* parent) {
    if (++load_.objects > kMaxLoadObjects) PastLimit(std::to_string(kMaxLoadObjects) + " objects", chain_);
    auto o = std::make_shared<GameObject>(name);
    objects.all.push_back(o);
    if (parent) {
      o->transform().SetParent(&parent->transform(), false);
    } else {
      objects.roots.push_back(o.get());
    }
    return o.get();
  }

  // Runs one field's reader; whatever it throws becomes a problem of that field, so a reader
  // that trips over a value it did not expect still names the file, the object and the field.
  template <class F>
  bool Guarded(const std::string& path, const std::string& field, const json& value, F&& read) {
    // Recorded before the read, because a reader that calls DeferRef has them stored with the
    // reference.
    currentPath_ = path;
    currentField_ = field;
    // Tested before the reader runs, since a reader may walk the value recursively.
    if (Nesting(value, kMaxValueDepth) > kMaxValueDepth) {
      Issue(path, field, "value nested deeper than " + std::to_string(kMaxValueDepth) + " levels");
      return false;
    }
    try {
      read();
      return true;
    } catch (const FieldError& e) {
      Issue(path, field, e.what());
    } catch (const std::exception& e) {
      Issue(path, field, std::string("unreadable value: ") + e.what());
    }
    return false;
  }

  template <class T>
  bool ReadValue(const json& v, T& out, const std::string& path, const std::string& key) {
    // On false `out` may hold anything, so callers read into a local and apply it only on true; a
    // refused value leaves the object as it was.
    return Guarded(path, key, v, [&] { ValueCodec<T>::Read(v, out, *this); });
  }

  // The keys every object has; false for a key that is not one of them.
  bool ApplyObjectKey(GameObject& obj, const std::string& key, const json& v, const std::string& path) {
    // Serves plain objects and the root of a prefab copy, where a key replaces what the prefab
    // set. A known key with a bad value still returns true, so it is not reported a second time as
    // unknown.
    if (key == "name") {
      std::string s;
      if (ReadValue(v, s, path, key)) obj.name = s;
    } else if (key == "tag") {
      std::string s;
      if (ReadValue(v, s, path, key)) obj.tag = s;
    } else if (key == "layer") {
      // A layer is given by name or by number. A negative result means that the name is not known,
      // and the object keeps its layer.
      if (v.is_string()) {
        const int layer = Layers::NameToLayer(v.get<std::string>());
        if (layer < 0) {
          Issue(path, key, "unknown layer " + v.dump());
        } else {
          obj.layer = layer;
        }
      } else {
        int layer = 0;
        if (ReadValue(v, layer, path, key)) obj.layer = layer;
      }
    } else if (key == "active") {
      bool b = true;
      if (ReadValue(v, b, path, key)) obj.SetActive(b);
    } else if (key == "position") {
      glm::vec3 p(0.0f);
      if (ReadValue(v, p, path, key)) obj.transform().SetLocalPosition(p);
    } else if (key == "rotation") {
      glm::quat q(1, 0, 0, 0);
      if (ReadValue(v, q, path, key)) obj.transform().SetLocalRotation(q);
    } else if (key == "scale") {
      glm::vec3 s(1.0f);
      if (ReadValue(v, s, path, key)) obj.transform().SetLocalScale(s);
    } else {
      return false;
    }
    return true;
  }

  void BuildComponents(GameObject& obj, const json& list, const std::string& path) {
    if (!list.is_array()) {
      Issue(path, "components", "expected an array of components");
      return;
    }
    for (const json& cj : list) {
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
        Issue(path, "components", "a component is {\"type\": \"Name\", ...}");
        continue;
      }
      const std::string type = cj["type"].get<std::string>();
      const TypeInfo* info = Registry::Instance().Find(type);
      // Find also returns types registered without a factory, such as abstract bases, hence the
      // two messages.
      if (!info || !info->create) {
        Issue(path, type, info ? "is not a component that can be placed" : "unknown component type");
        continue;
      }
      std::shared_ptr<Component> c = info->create();
      // Attached before its fields are read, because ReadField takes the holder from the
      // component's gameObject().
      obj.Attach(c);
      for (const auto& [key, value] : cj.items()) {
        if (key == "type") continue;
        const std::string fieldName = FieldKeyName(type, key);
        const std::string label = type + "." + fieldName;
        // Compares the key as written, not the stripped name: in a component Water, "enabled" is
        // the component's own switch, while "Water.enabled" goes on to a field of that name.
        if (key == "enabled") {
          bool b = true;
          if (ReadValue(value, b, path, label)) c->SetEnabled(b);
          continue;
        }
        const FieldInfo* field = info->FindField(fieldName);
        if (!field) {
          Issue(path, label, "unknown field");
          continue;
        }
        // The label is built from the stripped name, so "speed" and "Water.speed" in one component
        // both become "Water.speed", and the second one is refused as a repeat.
        ReadField(*c, *field, value, path, label, label);
      }
    }
  }

  void BuildChildren(GameObject& obj, const json& list, const std::string& path) {
    if (!list.is_array()) {
      Issue(path, "children", "expected an array of objects");
      return;
    }
    ++depth_;
    for (const json& child : list) BuildObject(child, &obj, path);
    --depth_;
  }

  GameObject* BuildInstance(const json& j, GameObject* parent, const std::string& parentPath) {
    const std::string shownName = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    const std::string at = parentPath.empty() ? shownName : parentPath + (shownName.empty() ? "" : "/" + shownName);
    if (!j["prefab"].is_string()) {
      Issue(at, "prefab", "expected a prefab file name");
      return nullptr;
    }
    const std::string name = j["prefab"].get<std::string>();
    std::shared_ptr<const Prefab> prefab;
    try {
      prefab = FindPrefab(name);
    } catch (const DataError& e) {
      for (auto issue : e.issues()) {
        issues.push_back({file_, at, "prefab", issue.Format()});
      }
      return nullptr;
    }
    const std::string key = prefab->file.string();
    for (const auto& f : chain_) {
      if (f == key) {
        std::string cycle;
        for (const auto& c : chain_) cycle += c + " -> ";
        Issue(at, "prefab", "prefab cycle: " + cycle + key);
        return nullptr;
      }
    }
    load_.prefabBytes += prefab->size;
    if (load_.prefabBytes > kMaxLoadPrefabBytes) {
      std::vector<std::string> through = chain_;
      through.push_back(key);
      PastLimit(std::to_string(kMaxLoadPrefabBytes >> 20) + " MB of prefab copies", through);
    }
    // The prefab's own references resolve inside the copy, before the instance renames it.
    Builder sub(key, prefab->file, assetsDir_, chain_, load_);
    sub.depth_ = depth_;
    GameObject* root = sub.BuildObject(prefab->object, nullptr, "");
    sub.ResolveRefs();
    issues.insert(issues.end(), sub.issues.begin(), sub.issues.end());
    templates_.insert(templates_.end(), sub.templates_.begin(), sub.templates_.end());
    if (!root) return nullptr;
    objects.all.insert(objects.all.end(), sub.objects.all.begin(), sub.objects.all.end());
    if (parent) {
      root->transform().SetParent(&parent->transform(), false);
    } else {
      objects.roots.push_back(root);
    }
    const std::string path = parentPath.empty() ? (shownName.empty() ? root->name : shownName)
                                                : parentPath + "/" + (shownName.empty() ? root->name : shownName);
    for (const auto& [k, value] : j.items()) {
      if (k == "prefab" || k == "set" || k == "children") continue;
      if (!ApplyObjectKey(*root, k, value, path)) Issue(path, k, "unknown key");
    }
    if (j.contains("set")) ApplyOverrides(*root, j["set"], path);
    if (j.contains("children")) BuildChildren(*root, j["children"], path);
    return root;
  }

  // "Type.field" addresses the instance root, "Child/Path:Type.field" an object inside it.
  void ApplyOverrides(GameObject& root, const json& set, const std::string& path) {
    if (!set.is_object()) {
      Issue(path, "set", "expected {\"Type.field\": value, ...}");
      return;
    }
    for (const auto& [key, value] : set.items()) {
      GameObject* target = &root;
      std::string rest = key;
      std::string targetPath = path;
      // "Body/Wheel:Water.speed" splits at the first colon into the path "Body/Wheel" and
      // "Water.speed", then at the first dot into the type "Water" and the field "speed". Without
      // a colon the target stays the instance root.
      if (const auto colon = key.find(':'); colon != std::string::npos) {
        const std::string childPath = key.substr(0, colon);
        Transform* t = root.transform().Find(childPath);
        if (!t) {
          Issue(path, "set." + key, "no object '" + childPath + "' in the prefab");
          continue;
        }
        target = &t->gameObject();
        targetPath = path + "/" + childPath;
        rest = key.substr(colon + 1);
      }
      const auto dot = rest.find('.');
      if (dot == std::string::npos) {
        Issue(path, "set." + key, "expected \"Type.field\"");
        continue;
      }
      const std::string type = rest.substr(0, dot);
      const std::string fieldName = rest.substr(dot + 1);
      Component* component = nullptr;
      for (const auto& c : target->components()) {
        // The name must equal the component's own registered name; a base type's name does not
        // match. With several components of one type, the first one attached is addressed.
        if (ComponentTypeName(*c) == type) {
          component = c.get();
          break;
        }
      }
      if (!component) {
        Issue(targetPath, "set." + key, "object has no component " + type);
        continue;
      }
      if (fieldName == "enabled") {
        bool b = true;
        // FirstSetting has to come first, so that a repeated spelling is refused without its value
        // being read.
        if (FirstSetting(*component, fieldName, targetPath, rest, key) && ReadValue(value, b, targetPath, rest)) {
          component->SetEnabled(b);
        }
        continue;
      }
      const FieldInfo* field = Registry::Instance().TypeOf(*component)->FindField(fieldName);
      if (!field) {
        Issue(targetPath, rest, "unknown field");
        continue;
      }
      ReadField(*component, *field, value, targetPath, rest, key);
    }
  }

  GameObject* Resolve(const std::string& path, GameObject* holder) const {
    if (path == ".") return holder;
    if (path.rfind("./", 0) == 0 && holder) {
      Transform* t = holder->transform().Find(path.substr(2));
      return t ? &t->gameObject() : nullptr;
    }
    const auto slash = path.find('/');
    // Without a slash, `slash` is npos and substr returns the whole path, so "Level" is looked up
    // as a root by itself.
    const std::string first = path.substr(0, slash);
    for (GameObject* r : objects.roots) {
      if (r->name != first) continue;
      if (slash == std::string::npos) return r;
      // Roots may share a name, so when the rest of the path is not found under one, the search
      // goes on to the next.
      if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    // Inside a prefab a path may also start below its one root.
    if (objects.roots.size() == 1) {
      // With one root "Car", both "Car/Wheel" and "Wheel" find the same object. The root's name is
      // tried first.
      if (Transform* t = objects.roots.front()->transform().Find(path)) return &t->gameObject();
    }
    return nullptr;
  }

  // The first problem of a template, built as a copy of it would be, or nothing when it is clean.
  std::optional<std::string> CheckTemplate(const std::shared_ptr<const Prefab>& prefab) {
    auto& checks = TemplateChecks();
    const std::string key = prefab->file.string();
    auto it = checks.find(key);
    if (it == checks.end() || it->second.prefab.lock() != prefab) {
      checks[key] = {prefab, CheckState::Checking, {}};
      std::vector<DataIssue> found;
      try {
        // A copy made later is a load of its own, with limits of its own.
        LoadState load;
        Builder sub(key, prefab->file, assetsDir_, {}, load);
        sub.BuildObject(prefab->object, nullptr, "");
        sub.ResolveRefs();
        sub.CheckSetups();
        sub.objects = {};
        sub.CheckTemplates();
        found = std::move(sub.issues);
      } catch (const DataError& e) {
        found = e.issues();
      }
      checks[key] = {prefab, found.empty() ? CheckState::Clean : CheckState::Broken, std::move(found)};
      it = checks.find(key);
    }
    if (it->second.state != CheckState::Broken) return std::nullopt;
    return it->second.issues.front().Format();
  }

  // A load past its limits stops at once, naming the file it began with and the prefabs that
  // led there.
  [[noreturn]] static void PastLimit(const std::string& limit, const std::vector<std::string>& through) {
    std::string chain;
    for (const std::string& f : through) chain += (chain.empty() ? "" : " -> ") + f;
    throw DataError(std::vector<DataIssue>{
        {through.front(), "", "", "builds more than " + limit + " in one load, through the prefabs " + chain}});
  }

  std::string file_;
  fs::path source_;
  fs::path assetsDir_;
  std::vector<std::string> chain_;
  LoadState& load_;
  std::vector<Pending> pending_;
  std::vector<TemplateUse> templates_;
  // Which fields this file has set, and how each was spelled. A prefab copy fills its nested
  // Builder's own map, so an instance may override a field that the prefab already set.
  std::map<std::pair<const Component*, std::string>, std::string> settings_;
  GameObject* holder_ = nullptr;
  std::string currentPath_;
  std::string currentField_;
};

SceneSettings ReadSettings(const json& j, Builder& b, std::vector<DataIssue>& issues, const std::string& file) {
  SceneSettings s;
  if (!j.is_object()) {
    issues.push_back({file, "", "settings", "expected an object"});
    return s;
  }
  for (const auto& [key, value] : j.items()) {
    if (key == "gravity") {
      try {
        // Read without Guarded, so errors are caught here and filed under "settings.gravity" with
        // no object path.
        ValueCodec<glm::vec3>::Read(value, s.gravity, b);
      } catch (const std::exception& e) {
        issues.push_back({file, "", "settings.gravity", e.what()});
      }
    } else {
      issues.push_back({file, "", "settings." + key, "unknown setting"});
    }
  }
  return s;
}

}  // namespace

LoadedScene LoadSceneData(const fs::path& file, const fs::path& assetsDir) {
  return LoadSceneJson(ReadJsonFile(file), file, assetsDir);
}

LoadedScene LoadSceneJson(const json& doc, const fs::path& file, const fs::path& assetsDir) {
  LoadState load;
  Builder b(file.string(), file, assetsDir, {}, load);
  LoadedScene scene;
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    throw DataError(std::vector<DataIssue>{{file.string(), "", "", "a scene file is {\"settings\": {...}, \"objects\": [...]}"}});
  }
  std::vector<DataIssue> issues;
  for (const auto& [key, value] : doc.items()) {
    if (key == "settings") {
      scene.settings = ReadSettings(value, b, issues, file.string());
    } else if (key != "objects") {
      issues.push_back({file.string(), "", key, "unknown key"});
    }
  }
  for (const json& o : doc["objects"]) b.BuildObject(o, nullptr, "");
  b.ResolveRefs();
  b.CheckSetups();
  b.CheckTemplates();
  issues.insert(issues.end(), b.issues.begin(), b.issues.end());
  if (!issues.empty()) throw DataError(std::move(issues));
  scene.objects = std::move(b.objects);
  return scene;
}

BuiltObjects BuildPrefab(const Prefab& prefab, const fs::path& assetsDir) {
  const std::string key = prefab.file.empty() ? prefab.name : prefab.file.string();
  LoadState load;
  Builder b(key, prefab.file, assetsDir, {}, load);
  b.BuildObject(prefab.object, nullptr, "");
  b.ResolveRefs();
  b.CheckSetups();
  b.CheckTemplates();
  if (!b.issues.empty()) throw DataError(std::move(b.issues));
  return std::move(b.objects);
}

namespace {

std::vector<std::pair<std::string, DataAudit>>& DataAudits() {
  static std::vector<std::pair<std::string, DataAudit>> audits;
  return audits;
}

std::vector<DataIssue> Audit(const fs::path& file, const fs::path& assetsDir, const BuiltObjects& built) {
  const fs::path relative = file.lexically_relative(fs::absolute(assetsDir));
  const std::string folder = relative.empty() ? std::string() : relative.begin()->string();
  std::vector<DataIssue> found;
  for (const auto& [auditedFolder, audit] : DataAudits()) {
    if (auditedFolder != folder) continue;
    for (DataIssue issue : audit(file, built)) {
      issue.warning = true;
      found.push_back(std::move(issue));
    }
  }
  return found;
}

}  // namespace

void AddDataAudit(const std::string& folder, DataAudit audit) { DataAudits().emplace_back(folder, std::move(audit)); }

std::vector<DataIssue> CheckDataFile(const fs::path& givenFile, const fs::path& assetsDir) {
  const fs::path file = fs::absolute(givenFile);
  BuiltObjects built;
  try {
    const json doc = ReadJsonFile(file);
    if (doc.is_object() && doc.contains("object")) {
      built = BuildPrefab(*Prefab::Load(file.string(), assetsDir), assetsDir);
    } else {
      built = LoadSceneData(file, assetsDir).objects;
    }
  } catch (const DataError& e) {
    return e.issues();
  }
  return Audit(file, assetsDir, built);
}

namespace {

std::vector<std::pair<std::string, DataFileCheck>>& DataFileChecks() {
  // A function-local static is built on first use, so checks may be added during static
  // initialisation, whatever order the source files start in.
  static std::vector<std::pair<std::string, DataFileCheck>> checks;
  return checks;
}

// The check for a file of one of the other kinds, or null for a scene or prefab.
const DataFileCheck* OtherFileCheck(const fs::path& file) {
  const std::string name = file.filename().string();
  for (const auto& [ending, check] : DataFileChecks()) {
    // The ending must follow a dot and something before it. For "course.json", the name
    // "a.course.json" matches, while "course.json" and "racecourse.json" do not. The size test
    // also keeps the index below from wrapping.
    if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0 &&
        name[name.size() - ending.size() - 1] == '.') {
      return &check;
    }
  }
  return nullptr;
}

// The files the manifest lists and the folder lacks, and those the folder holds and the manifest
// does not list; each one an issue of the manifest.
std::vector<DataIssue> ManifestMismatches(const fs::path& dir, const AssetManifest& manifest,
                                          const std::vector<fs::path>& files) {
  const std::string file = (dir / AssetManifest::kFileName).string();
  const std::string rebuild = " (the manifest is stale: rebuild, or reinstall the game)";
  std::vector<std::string> present;
  for (const fs::path& f : files) present.push_back(f.lexically_relative(dir).generic_string());
  std::vector<DataIssue> issues;
  for (const std::string& listed : manifest.data) {
    if (std::find(present.begin(), present.end(), listed) == present.end()) {
      issues.push_back({file, "", "data", "lists " + listed + ", which is not in the folder" + rebuild});
    }
  }
  for (const std::string& found : present) {
    if (std::find(manifest.data.begin(), manifest.data.end(), found) == manifest.data.end()) {
      issues.push_back({file, "", "data", "does not list " + found + rebuild});
    }
  }
  return issues;
}

}  // namespace

void AddDataFileCheck(const std::string& nameEnding, DataFileCheck check) {
  DataFileChecks().emplace_back(nameEnding, std::move(check));
}

std::vector<DataIssue> CheckDataDir(const fs::path& givenDir, int* checked) {
  // Absolute, so that a file's own path never reads as a name under the assets folder.
  const fs::path dir = fs::absolute(givenDir);
  std::vector<DataIssue> all;
  int count = 0;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return {{dir.string(), "", "", "not a directory"}};
  std::vector<fs::path> files;
  for (const char* sub : {"scenes", "prefabs", "courses"}) {
    if (!fs::is_directory(dir / sub, ec)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir / sub, ec)) {
      if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  // A folder with a manifest is checked as the game reads it: by the manifest, which must list
  // exactly the files there are.
  try {
    if (const auto manifest = AssetManifest::Read(dir)) {
      auto stale = ManifestMismatches(dir, *manifest, files);
      all.insert(all.end(), stale.begin(), stale.end());
    }
  } catch (const DataError& e) {
    all.insert(all.end(), e.issues().begin(), e.issues().end());
  }
  for (const auto& f : files) {
    ++count;
    // Read only what lies inside: a link to a file elsewhere is refused by its name alone.
    if (!InsideFolder(dir, f)) {
      all.push_back({f.string(), "", "", "is a link to a file outside the assets folder"});
      continue;
    }
    const DataFileCheck* other = OtherFileCheck(f);
    auto issues = other ? (*other)(f, dir) : CheckDataFile(f, dir);
    all.insert(all.end(), issues.begin(), issues.end());
  }
  if (checked) *checked = count;
  return all;
}

json DescribeComponent(const Component& c) {
  json j;
  const TypeInfo* info = Registry::Instance().TypeOf(c);
  // A component without type info is described by its fallback name and enabled flag alone.
  j["type"] = info ? info->name : Registry::Instance().NameOf(c);
  j["enabled"] = c.enabled();
  if (info) {
    for (const auto& f : info->fields) j[FieldKey(info->name, f.name)] = f.write(c);
  }
  return j;
}

std::string FieldKey(const std::string& type, const std::string& field) {
  // Inside a component block the bare keys "type" and "enabled" are taken, so a field with such a
  // name is written with its type: "Water.type", but plain "speed". FieldKeyName undoes this.
  return field == "type" || field == "enabled" ? type + "." + field : field;
}

std::string FieldKeyName(const std::string& type, const std::string& key) {
  const std::string prefix = type + ".";
  // For type Water, "Water.speed" gives "speed", while "Boat.speed" stays whole. The size test
  // leaves "Water." unchanged too, so stripping never yields an empty name.
  return key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0 ? key.substr(prefix.size()) : key;
}

namespace {

// References in live edits resolve against the running scene at once.
class LiveContext : public ReadContext {
 public:
  LiveContext(Engine& engine, GameObject* holder) : engine_(engine), holder_(holder) {}
  void DeferRef(const std::string& path, Assign assign) override {
    // The holder may be null, as it is for arguments; then "." does not resolve and the edit
    // fails.
    GameObject* target = path == "." ? holder_ : engine_.FindByPath(path);
    if (!target) Fail("reference to '" + path + "' does not resolve");
    const std::string error = assign(*target);
    if (!error.empty()) Fail(error);
  }
  std::shared_ptr<const Prefab> LoadPrefab(const std::string& name) override {
    try {
      return LoadNamedPrefab(name, engine_.config().assetsDir);
    } catch (const DataError& e) {
      Fail(e.what());
    }
  }
  std::filesystem::path AssetsDir() const override { return engine_.config().assetsDir; }

 private:
  Engine& engine_;
  GameObject* holder_;
};

}  // namespace

std::string SetFieldLive(Engine& engine, Component& c, const std::string& field, const json& value) {
  LiveContext ctx(engine, &c.gameObject());
  try {
    // Handled before the field lookup because the switch belongs to the component itself and is
    // not in the registered field list. Errors come back as text, and "" means success.
    if (field == "enabled") {
      bool b = true;
      ValueCodec<bool>::Read(value, b, ctx);
      c.SetEnabled(b);
      return "";
    }
    const TypeInfo* info = Registry::Instance().TypeOf(c);
    const FieldInfo* f = info ? info->FindField(field) : nullptr;
    if (!f) return Registry::Instance().NameOf(c) + " has no field " + field;
    f->read(c, value, ctx);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

std::string ReadArgLive(Engine& engine, const json& a, Arg& out) {
  if (a.is_null()) {
    // A JSON null stands for no argument, which Arg holds as monostate.
    out = std::monostate{};
    return "";
  }
  LiveContext ctx(engine, nullptr);
  try {
    ReadArg(a, out, ctx);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

void ValueCodec<PrefabRef>::Read(const json& j, PrefabRef& out, ReadContext& ctx) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  // The size test refuses further keys, so a template reference cannot carry a name or overrides
  // the way a placed instance can.
  if (!j.is_object() || !j.contains("prefab") || !j["prefab"].is_string() || j.size() != 1) {
    ctx.Fail("expected {\"prefab\": \"prefabs/X.json\"}, got " + j.dump());
  }
  // The context decides how much is checked: a Builder also builds a trial copy of the template,
  // while a live edit only loads it.
  out = ctx.LoadPrefab(j["prefab"].get<std::string>());
}

json ValueCodec<PrefabRef>::Write(const PrefabRef& p) { return p ? json(p->name) : json(nullptr); }

}  // namespace platform
