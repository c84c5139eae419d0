/*
 * Builds scenes and prefab templates from JSON files in an assets folder. ContentLoader reads and
 * parses a file and hands the document to a ContentBuild, which creates objects and components in
 * a first pass, then resolves deferred references and switches inactive objects off. For a prefab
 * node the build asks the loader for the template, which may start a nested ContentBuild, and
 * copies it into its own tree. Finished templates are cached by name, while prefabStack_ holds the
 * names still being built so that a cycle is noticed. The first error ends a build and its partial
 * tree is dropped.
 */
#include "engine/content/content_loader.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/json/json_read.h"
#include "engine/json/json_values.h"

namespace engine {

using nlohmann::json;

namespace {

// A member of a JSON object, or null. (operator[] on a const object must not meet a missing key.)
const json* Member(const json& object, std::string_view key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// "prefab" and "overrides" are not in this list: BuildNode accepts them only on a node that has
// "prefab", and ApplyOverrides refuses them.
constexpr std::array<std::string_view, 9> kNodeFields = {"name",     "tag",   "layer",      "active",  "position",
                                                        "rotation", "scale", "components", "children"};

bool IsNodeField(std::string_view key) { return std::find(kNodeFields.begin(), kNodeFields.end(), key) != kNodeFields.end(); }

// Plain file names only: nothing that climbs out of the assets folder.
bool IsContentName(std::string_view name) {
  // Refuses an empty name, "..", ".hidden" and "a/b", but accepts "Main.v2".
  return !name.empty() && name.front() != '.' && name.find_first_of("/\\") == std::string_view::npos;
}

// Counts the object itself: null gives 0, a root 1, its child 2.
int ObjectDepth(const SceneObject* o) {
  int depth = 0;
  for (; o; o = o->parent()) ++depth;
  return depth;
}

// Counts levels with the root included, so a lone object gives 1. GetTemplate stores the result,
// which spares each instance a walk through the template.
int TreeHeight(const SceneObject& o) {
  int below = 0;
  for (auto& c : o.children()) below = std::max(below, TreeHeight(*c));
  return below + 1;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A missing folder gives an empty list, because a directory_iterator that fails to open equals the
// end iterator. Directory order is unspecified, so the sort is what gives CheckAll a steady order.
std::vector<std::string> JsonStems(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json" && it->is_regular_file(ec)) names.push_back(it->path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Builds one file's tree: a scene, or a prefab's template. Stops at the first error,
// keeping its message; references resolve once the whole tree exists.
class ContentBuild {
 public:
  // A null `scene` selects prefab mode: the root goes into templateRoot_, reference paths start
  // from it, and an unnamed root takes `prefabName`. One instance serves one file, since nothing
  // resets pending_ or activeFlags_ between builds.
  ContentBuild(ContentLoader& loader, std::string file, Scene* scene, std::string prefabName)
      : loader_(loader), registry_(loader.registry_), file_(std::move(file)), scene_(scene), prefabName_(std::move(prefabName)) {}

  bool BuildScene(const json& doc) {
    if (!doc.is_object()) return FailFile("expected an object {\"objects\": [...]}, got " + DescribeJson(doc));
    // Makes a misspelt "object" an error instead of a scene that is silently empty. A plain {} is
    // accepted and gives a scene without objects.
    for (auto& [key, value] : doc.items())
      if (key != "objects") return FailFile("unknown field " + Quoted(key) + " (a scene has only \"objects\")");
    if (const json* objects = Member(doc, "objects")) {
      if (!objects->is_array()) return FailFile("field \"objects\": expected an array, got " + DescribeJson(*objects));
      for (size_t i = 0; i < objects->size(); ++i)
        if (!BuildNode((*objects)[i], nullptr, i)) return false;
    }
    return Finish();
  }

  std::unique_ptr<SceneObject> BuildPrefab(const json& doc) {
    // Finish has to run before the root is handed over: Resolver looks paths up through
    // templateRoot_, which is null after the move.
    if (!BuildNode(doc, nullptr, 0) || !Finish()) return nullptr;
    return std::move(templateRoot_);
  }

  const std::string& error() const { return error_; }

 private:
  // A reference that waits for the second pass. `owner`, `type`, `field` and `where` serve the
  // error message, as the JSON entry is no longer at hand when `resolve` runs.
  struct Pending {
    SceneObject* owner;
    std::string type;
    std::string field;
    std::string where;
    FieldReadContext::Resolution resolve;
    // Marked rather than erased, because pendingByField_ holds indices into pending_ and erasing
    // an entry would shift the later ones.
    bool cancelled = false;
  };

  // Lives for one field read only, whereas its resolutions run in Finish, so Defer copies the type
  // and field names into the Pending entry.
  class FieldContext final : public FieldReadContext {
   public:
    FieldContext(ContentBuild& build, SceneObject& owner, std::string type, std::string field, std::vector<size_t>& deferred)
        : build_(build), owner_(owner), type_(std::move(type)), field_(std::move(field)), deferred_(deferred) {}
    void Defer(Resolution resolution) override {
      // The index the entry pushed next will have. Indices stay right when pending_ grows and
      // moves its entries, which pointers would not.
      deferred_.push_back(build_.pending_.size());
      build_.pending_.push_back({&owner_, type_, field_, where_, std::move(resolution)});
    }
    const std::filesystem::path& assetsDir() const override { return build_.loader_.assetsDir(); }

   protected:
    void* FindService(std::type_index type) const override { return build_.loader_.FindService(type); }

   private:
    ContentBuild& build_;
    SceneObject& owner_;
    std::string type_, field_;
    std::vector<size_t>& deferred_;  // indices in pending_ of this field's resolutions
  };

  // Paths mean one thing per file: from the scene's roots, or from the prefab's root.
  class Resolver final : public ReferenceResolver {
   public:
    explicit Resolver(const ContentBuild& build) : build_(build) {}
    SceneObject* FindObject(std::string_view path, std::string& error) const override {
      // In a scene, "/Room/Lamp" is looked up as "Room/Lamp" from the roots. In a prefab,
      // "Arm/Hand" is looked up from the template's root, and "." is that root itself.
      SceneObject* found = nullptr;
      if (build_.scene_) {
        if (path.empty() || path.front() != '/') {
          error = "a path in a scene goes from its roots and starts with \"/\", got " + Quoted(path);
          return nullptr;
        }
        found = build_.scene_->FindByPath(path.substr(1));
      } else {
        if (!path.empty() && path.front() == '/') {
          error = "a prefab refers only to its own objects, by a path from its root without a leading \"/\", got " +
                  Quoted(path);
          return nullptr;
        }
        SceneObject* root = build_.templateRoot_.get();
        found = path == "." ? root : (root ? root->Find(path) : nullptr);
      }
      if (!found) error = "no object at " + Quoted(path);
      return found;
    }

   private:
    const ContentBuild& build_;
  };

  // --- errors ---

  bool FailFile(const std::string& message) {
    error_ = file_ + ": " + message;
    return false;
  }
  bool Fail(const std::string& where, const std::string& message) {
    error_ = file_ + ": " + where + ": " + message;
    return false;
  }
  bool Fail(const SceneObject& obj, const std::string& message) { return Fail(obj.Path(), message); }

  // Where a node that has no object yet would be.
  std::string NodeLabel(const json& node, const SceneObject* parent, size_t index) const {
    // The first that applies is used: the node's name, the prefab being built if this is its root,
    // the prefab the node copies, then the zero-based index. The second root of a scene, with
    // neither name nor prefab, is "(object 1)".
    std::string own;
    const json* name = node.is_object() ? Member(node, "name") : nullptr;
    const json* prefab = node.is_object() ? Member(node, "prefab") : nullptr;
    if (name && name->is_string()) {
      own = name->get<std::string>();
    } else if (!parent && !scene_) {
      own = prefabName_;
    } else if (prefab && prefab->is_string()) {
      own = prefab->get<std::string>();
    } else {
      own = (parent ? "(child " : "(object ") + std::to_string(index) + ")";
    }
    return parent ? parent->Path() + "/" + own : own;
  }

  // --- objects ---

  SceneObject* NewObject(std::string name, SceneObject* parent) {
    // The parent is tested first, so scene_ matters only for roots: they go into the scene, or
    // become the template root that this build owns.
    if (parent) return loader_.scratch_.CreateObject(std::move(name), parent);  // takes the parent's scene (or none)
    if (scene_) return scene_->CreateObject(std::move(name));
    templateRoot_ = std::make_unique<SceneObject>(std::move(name));
    return templateRoot_.get();
  }

  // Objects are built active and switched off only at the end: switching one on in
  // between would wake its components.
  void SetActiveLater(SceneObject* obj, bool active) { activeFlags_[obj] = active; }

  bool BuildNode(const json& node, SceneObject* parent, size_t index) {
    if (!node.is_object()) return Fail(NodeLabel(node, parent, index), "expected an object, got " + DescribeJson(node));
    // Tested before the object is made or its children are visited, so the limit also bounds the
    // recursion of BuildNode.
    int depth = ObjectDepth(parent) + 1;
    if (depth > ContentLoader::kMaxObjectDepth)
      return Fail(NodeLabel(node, parent, index),
                  "objects nest deeper than " + std::to_string(ContentLoader::kMaxObjectDepth) + " levels");
    const json* prefab = Member(node, "prefab");
    // Since "overrides" passes only beside "prefab", the prefab pointer read for the overrides at
    // the end of this method cannot be null.
    for (auto& [key, value] : node.items())
      if (!IsNodeField(key) && !(prefab && (key == "prefab" || key == "overrides")))
        return Fail(NodeLabel(node, parent, index), "unknown field " + Quoted(key));

    SceneObject* obj = nullptr;
    if (prefab) {
      if (!InstantiateTemplate(*prefab, node, parent, index, depth, obj)) return false;
      if (!parent && !scene_) obj->name = prefabName_;  // a prefab's root is named after it, unless named below
    } else {
      std::string name;
      std::string err;
      // NewObject needs the name up front. ApplyObjectFields reads the same value again
      // afterwards, which changes nothing here but is what renames a prefab instance.
      if (const json* n = Member(node, "name")) {
        if (!ReadName(*n, name, err)) return Fail(NodeLabel(node, parent, index), "field \"name\": " + err);
      } else if (!parent && !scene_) {
        name = prefabName_;  // a prefab's root is named after it
      } else {
        return Fail(NodeLabel(node, parent, index), "field \"name\": missing");
      }
      obj = NewObject(std::move(name), parent);
    }
    // The node's own fields go on top of what the template copy brought. Overrides follow last, so
    // their paths can also reach children added here, and their values win.
    if (!ApplyObjectFields(node, *obj) || !ApplyComponents(node, *obj, prefab != nullptr) || !BuildChildren(node, *obj))
      return false;
    if (const json* overrides = Member(node, "overrides"))
      if (!ApplyOverrides(*overrides, *obj, prefab->get<std::string>())) return false;
    return true;
  }

  // A copy of the prefab's template under `parent`, its references pointing into the copy.
  bool InstantiateTemplate(const json& prefab, const json& node, SceneObject* parent, size_t index, int depth,
                           SceneObject*& copy) {
    std::string label = NodeLabel(node, parent, index);
    std::string name, err;
    if (!ReadJson(prefab, name, err)) return Fail(label, "field \"prefab\": " + err);
    if (!IsContentName(name)) return Fail(label, "field \"prefab\": not a prefab name: " + Quoted(name));
    auto& stack = loader_.prefabStack_;
    // The stack holds the prefabs being built, outermost first. If A contains B and B contains A,
    // the stack is A, B when A is asked for again, and the message reads "A -> B -> A". Without
    // this test GetTemplate would recurse without end.
    if (auto at = std::find(stack.begin(), stack.end(), name); at != stack.end()) {
      std::string cycle;
      for (; at != stack.end(); ++at) cycle += *at + " -> ";
      return Fail(label, "prefab cycle: " + cycle + name);
    }
    bool notFound = false;
    const ContentLoader::Template* t = loader_.GetTemplate(name, err, notFound);
    if (!t) {
      if (notFound) return Fail(label, "prefab " + Quoted(name) + " not found (" + err + ")");
      // `err` already names the file and place of the fault, so error_ is set directly instead of
      // through Fail. Each prefab on the way out appends one more "via".
      error_ = err + ", via prefab " + Quoted(name) + " at " + file_ + ": " + label;
      return false;
    }
    // The template's root takes this node's level, hence the minus one: a template 3 levels high
    // placed at depth 4 reaches level 4 - 1 + 3 = 6.
    if (depth - 1 + t->height > ContentLoader::kMaxObjectDepth)
      return Fail(label, "objects nest deeper than " + std::to_string(ContentLoader::kMaxObjectDepth) + " levels (prefab " +
                             Quoted(name) + " is " + std::to_string(t->height) + " levels deep)");
    ReferenceMap map;
    copy = CopyTree(*t->root, parent, map);
    // Done only when the whole tree is copied, because a field may refer to an object that
    // CopyTree reaches later.
    for (auto& [from, to] : map.components) registry_.RemapReferences(*to, map);
    return true;
  }

  SceneObject* CopyTree(const SceneObject& src, SceneObject* parent, ReferenceMap& map) {
    SceneObject* copy = NewObject(src.name, parent);
    copy->tag = src.tag;
    copy->layer = src.layer;
    copy->SetLocalPosition(src.localPosition());
    copy->SetLocalEulerAngles(src.localEulerAngles());
    copy->SetLocalScale(src.localScale());
    SetActiveLater(copy, src.activeSelf());
    // `map` pairs each source object and component with its copy; RemapReferences uses these pairs
    // to move references from the template into the copy.
    map.objects[&src] = copy;
    for (auto& c : src.components()) map.components[c.get()] = copy->AttachComponentAsleep(c->Clone());
    for (auto& child : src.children()) CopyTree(*child, copy, map);
    return copy;
  }

  bool ReadName(const json& value, std::string& name, std::string& err) {
    if (!ReadJson(value, name, err)) return false;
    // Paths separate names with "/", so a name containing one could not be told from two levels.
    if (name.empty() || name.find('/') != std::string::npos) {
      err = "a name is not empty and has no \"/\", got " + Quoted(name);
      return false;
    }
    return true;
  }

  // Serves plain nodes, prefab instances and overrides alike. A field the JSON leaves out keeps
  // the object's present value, which is how an instance keeps what its template set. A failure
  // midway leaves earlier fields changed, but the whole build ends with it.
  bool ApplyObjectFields(const json& node, SceneObject& obj) {
    std::string err;
    if (const json* v = Member(node, "name")) {
      if (!ReadName(*v, obj.name, err)) return Fail(obj, "field \"name\": " + err);
    }
    if (const json* v = Member(node, "tag")) {
      if (!ReadJson(*v, obj.tag, err)) return Fail(obj, "field \"tag\": " + err);
    }
    if (const json* v = Member(node, "layer")) {
      // -1 stands for "no valid layer". A number that cannot be read, one outside 0 to 31 such as
      // 32, and a value that is neither number nor string all keep or get it, and so share one
      // message.
      int layer = -1;
      if (v->is_number()) {
        if (!ReadJson(*v, layer, err)) layer = -1;
        if (layer < 0 || layer > 31) layer = -1;
      } else if (v->is_string()) {
        layer = NameToLayer(v->get<std::string>());
      }
      if (layer < 0)
        return Fail(obj, "field \"layer\": expected a layer 0 to 31, \"Default\" or \"Ignore Raycast\", got " + DescribeJson(*v));
      obj.layer = layer;
    }
    if (const json* v = Member(node, "active")) {
      bool active = true;
      if (!ReadJson(*v, active, err)) return Fail(obj, "field \"active\": " + err);
      SetActiveLater(&obj, active);
    }
    if (const json* v = Member(node, "position")) {
      Vector3 p;
      if (!ReadJson(*v, p, err)) return Fail(obj, "field \"position\": " + err);
      obj.SetLocalPosition(p);
    }
    if (const json* v = Member(node, "rotation")) {
      Vector3 e;
      if (!ReadJsonEuler(*v, e, err)) return Fail(obj, "field \"rotation\": " + err);
      obj.SetLocalEulerAngles(e);
    }
    if (const json* v = Member(node, "scale")) {
      Vector3 s;
      if (!ReadJsonScale(*v, s, err)) return Fail(obj, "field \"scale\": " + err);
      obj.SetLocalScale(s);
    }
    return true;
  }

  // `match`: entries set fields of the object's components of their type (the n-th entry
  // of a type the n-th component), adding one only when there is none.
  bool ApplyComponents(const json& node, SceneObject& obj, bool match) {
    const json* list = Member(node, "components");
    if (!list) return true;
    if (!list->is_array()) return Fail(obj, "field \"components\": expected an array, got " + DescribeJson(*list));
    std::unordered_map<std::string, int> seen;
    for (size_t i = 0; i < list->size(); ++i) {
      const json& entry = (*list)[i];
      std::string where = "component " + std::to_string(i);
      if (!entry.is_object()) return Fail(obj, where + ": expected an object {\"type\": ...}, got " + DescribeJson(entry));
      const json* typeValue = Member(entry, "type");
      if (!typeValue) return Fail(obj, where + ": field \"type\": missing");
      std::string typeName, err;
      if (!ReadJson(*typeValue, typeName, err)) return Fail(obj, where + ": field \"type\": " + err);
      const ComponentType* type = registry_.Find(typeName);
      if (!type) return Fail(obj, "unknown component type " + Quoted(typeName));

      Component* c = nullptr;
      if (match) {
        // For the second entry of a type `wanted` is 1: the first component of that type lowers it
        // to 0 and the second is taken. The type is compared first, so components of other types
        // do not count down.
        int wanted = seen[typeName]++;
        for (auto& existing : obj.components())
          if (existing->TypeName() == typeName && wanted-- == 0) {
            c = existing.get();
            break;
          }
      }
      // Without `match` this runs for each entry, so a plain node may list the same type twice and
      // get two components.
      if (!c) {
        std::unique_ptr<Component> made = type->create();
        if (!made) return Fail(obj, "component " + Quoted(typeName) + ": cannot be made");
        c = obj.AttachComponentAsleep(std::move(made));
      }

      where = "component " + Quoted(typeName);
      // nlohmann::json keeps object keys sorted, so fields are set in key order and not in the
      // order of the file.
      for (auto& [key, value] : entry.items()) {
        if (key == "type") continue;
        if (key == "enabled") {
          bool on = true;
          if (!ReadJson(value, on, err)) return Fail(obj, where + ": field \"enabled\": " + err);
          c->SetEnabled(on);  // asleep: only the flag changes
          continue;
        }
        const FieldBinding* field = type->FindField(key);
        if (!field) return Fail(obj, where + ": unknown field " + Quoted(key));
        // Has to come before the index list of this field is replaced below. After that the older
        // entries could not be found, and Finish would still resolve them.
        CancelPending(c, field);
        std::vector<size_t> deferred;
        FieldContext ctx(*this, obj, typeName, key, deferred);
        bool ok = field->read(*c, value, ctx, err);
        if (!deferred.empty()) pendingByField_[{c, field}] = std::move(deferred);
        if (!ok) return Fail(obj, where + ": field " + Quoted(key) + ": " + err);
      }
    }
    return true;
  }

  // A field read again (an override of an override) drops what its last read deferred.
  void CancelPending(const Component* c, const FieldBinding* field) {
    // Knows only what this build deferred. References inside a template were resolved when the
    // template was built, so the first override of one finds nothing here.
    auto it = pendingByField_.find({c, field});
    if (it == pendingByField_.end()) return;
    for (size_t i : it->second) pending_[i].cancelled = true;
    pendingByField_.erase(it);
  }

  // Adds to the children already there. An entry is not matched by name, so on a prefab instance
  // it makes a new object beside the copied ones; changing a copied child takes an override.
  bool BuildChildren(const json& node, SceneObject& obj) {
    const json* children = Member(node, "children");
    if (!children) return true;
    if (!children->is_array()) return Fail(obj, "field \"children\": expected an array, got " + DescribeJson(*children));
    for (size_t i = 0; i < children->size(); ++i)
      if (!BuildNode((*children)[i], &obj, i)) return false;
    return true;
  }

  bool ApplyOverrides(const json& overrides, SceneObject& root, const std::string& prefabName) {
    if (!overrides.is_object())
      return Fail(root, "field \"overrides\": expected an object {\"Child/Path\": {...}}, got " + DescribeJson(overrides));
    // Keys come sorted, so "Arm" is applied before "Arm/Hand", and a path may therefore reach a
    // child that the override of its parent has just added. Components are matched, so an entry
    // changes the copied component where there is one.
    for (auto& [path, node] : overrides.items()) {
      std::string where = "field \"overrides\": " + Quoted(path);
      if (path.empty() || path == ".") return Fail(root, where + ": the root's own fields go on the prefab node itself");
      SceneObject* target = root.Find(path);
      if (!target) return Fail(root, where + ": no such object in prefab " + Quoted(prefabName));
      if (!node.is_object()) return Fail(*target, "override: expected an object, got " + DescribeJson(node));
      for (auto& [key, value] : node.items())
        if (!IsNodeField(key)) return Fail(*target, "override: unknown field " + Quoted(key));
      if (!ApplyObjectFields(node, *target) || !ApplyComponents(node, *target, true) || !BuildChildren(node, *target))
        return false;
    }
    return true;
  }

  // --- the second pass ---

  bool Finish() {
    // Runs once all nodes of the file exist, so a field may refer to an object that stands further
    // down in the file.
    Resolver resolver(*this);
    for (Pending& p : pending_) {
      if (p.cancelled) continue;
      std::string err;
      if (!p.resolve(resolver, err))
        return Fail(*p.owner, "component " + Quoted(p.type) + ": field " + Quoted(p.field) + ": " + p.where + err);
    }
    // Objects are built active, so only the false flags need a call.
    for (auto& [obj, active] : activeFlags_)
      if (!active) obj->SetActive(false);  // nothing woke, so nothing hears it
    return true;
  }

  ContentLoader& loader_;
  const ComponentRegistry& registry_;
  std::string file_;
  Scene* scene_;                              // the scene being built, or null for a prefab
  std::string prefabName_;                    // the prefab being built
  std::unique_ptr<SceneObject> templateRoot_;  // a prefab's root, outside any scene
  std::string error_;
  std::vector<Pending> pending_;
  // The component is part of the key because components of one type share the same FieldBinding.
  std::map<std::pair<const Component*, const FieldBinding*>, std::vector<size_t>> pendingByField_;
  std::unordered_map<SceneObject*, bool> activeFlags_;
};

// --- the loader ---

ContentLoader::ContentLoader(std::filesystem::path assetsDir, const ComponentRegistry& registry)
    : assetsDir_(std::move(assetsDir)), registry_(registry), scratch_("prefab templates") {}

ContentLoader::~ContentLoader() = default;

// Used for messages only; files are opened through assetsDir_ itself. A folder given as
// "game/assets/" has an empty filename, so the name is taken from its parent path and is still
// "assets".
std::string ContentLoader::DisplayPath(const std::string& folder, const std::string& name) const {
  // Named from the assets folder on ("assets/scenes/Main.json"): short, and the same on every machine.
  std::filesystem::path base = assetsDir_.filename().empty() ? assetsDir_.parent_path().filename() : assetsDir_.filename();
  return (base / folder / (name + ".json")).generic_string();
}

// The type_index is the only record of what the pointer refers to, so it has to be cast back to
// the type it was asked for.
void* ContentLoader::FindService(std::type_index type) const {
  auto it = services_.find(type);
  return it == services_.end() ? nullptr : it->second;
}

// The variant Install gives to the runtime: it logs the error, and the caller sees only null.
std::unique_ptr<Scene> ContentLoader::LoadScene(const std::string& name, int buildIndex) {
  std::string error;
  std::unique_ptr<Scene> scene = LoadScene(name, buildIndex, error);
  if (!scene) Log::Error(error);
  return scene;
}

std::unique_ptr<Scene> ContentLoader::LoadScene(const std::string& name, int buildIndex, std::string& error) {
  std::string file = DisplayPath("scenes", name);
  if (!IsContentName(name)) {
    error = "not a scene name: " + Quoted(name);
    return nullptr;
  }
  // Exceptions thrown while reading, parsing or building end up in `error`, so a failure reaches
  // the caller as null.
  try {
    std::string text, err;
    if (!ReadTextFile(assetsDir_ / "scenes" / (name + ".json"), text, err)) {
      error = file + ": " + err;
      return nullptr;
    }
    json doc;
    if (!ParseJson(text, doc, err, {.allowComments = true, .maxDepth = kMaxJsonDepth})) {
      error = file + ": " + err;
      return nullptr;
    }
    auto scene = std::make_unique<Scene>(name, buildIndex);
    // The scene is still owned here while the build fills it, so returning null on an error also
    // destroys the half-built scene.
    ContentBuild build(*this, file, scene.get(), "");
    if (!build.BuildScene(doc)) {
      error = build.error();
      return nullptr;
    }
    return scene;
  } catch (const std::exception& e) {
    error = file + ": cannot be loaded: " + e.what();
    return nullptr;
  }
}

// The result points into templates_ and is gone after ClearPrefabCache. `notFound` separates a
// missing file from a broken one, so callers can word the message for the place that asked. A
// failure is not cached, and the next request reads the file again. Exceptions pass through to the
// public LoadScene and Prefab, which catch them.
const ContentLoader::Template* ContentLoader::GetTemplate(const std::string& name, std::string& error, bool& notFound) {
  notFound = false;
  if (auto it = templates_.find(name); it != templates_.end()) return &it->second;
  std::string file = DisplayPath("prefabs", name);
  std::string text, err;
  std::filesystem::path path = assetsDir_ / "prefabs" / (name + ".json");
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    notFound = true;
    error = "no file " + file;
    return nullptr;
  }
  if (!ReadTextFile(path, text, err)) {
    error = file + ": " + err;
    return nullptr;
  }
  json doc;
  if (!ParseJson(text, doc, err, {.allowComments = true, .maxDepth = kMaxJsonDepth})) {
    error = file + ": " + err;
    return nullptr;
  }
  // A name left on the stack would make the next node that uses this prefab look like a cycle.
  struct StackEntry {  // pops even when the build throws
    std::vector<std::string>& stack;
    StackEntry(std::vector<std::string>& s, const std::string& n) : stack(s) { stack.push_back(n); }
    ~StackEntry() { stack.pop_back(); }
  } entry(prefabStack_, name);
  ContentBuild build(*this, file, nullptr, name);
  std::unique_ptr<SceneObject> root = build.BuildPrefab(doc);
  if (!root) {
    error = build.error();
    return nullptr;
  }
  Template t;
  // Measured before the root moves into the entry. The template enters the cache only here,
  // complete, so a nested request cannot get a half-built tree.
  t.height = TreeHeight(*root);
  t.root = std::move(root);
  return &templates_.emplace(name, std::move(t)).first->second;
}

const SceneObject* ContentLoader::Prefab(const std::string& name) {
  std::string error;
  const SceneObject* root = Prefab(name, error);
  if (!root) Log::Error(error);
  return root;
}

// Returns the cached template itself, not a copy; it belongs to the loader.
const SceneObject* ContentLoader::Prefab(const std::string& name, std::string& error) {
  if (!IsContentName(name)) {
    error = "not a prefab name: " + Quoted(name);
    return nullptr;
  }
  try {
    bool notFound = false;
    std::string err;
    const Template* t = GetTemplate(name, err, notFound);
    if (!t) {
      error = notFound ? "prefab " + Quoted(name) + " not found (" + err + ")" : err;
      return nullptr;
    }
    return t->root.get();
  } catch (const std::exception& e) {
    error = DisplayPath("prefabs", name) + ": cannot be loaded: " + e.what();
    return nullptr;
  }
}

SceneObject* ContentLoader::InstantiatePrefab(const std::string& name, SceneObject* parent) {
  // Tested first because the copy is made by the current runtime, unlike prefab nodes inside
  // files, which CopyTree copies.
  if (!Runtime::HasCurrent()) {
    Log::Error("cannot copy prefab ", Quoted(name), ": no runtime");
    return nullptr;
  }
  const SceneObject* root = Prefab(name);
  return root ? Runtime::Current().Instantiate(*root, parent, false) : nullptr;
}

// Destroys the template trees, so pointers obtained from Prefab must not be used afterwards. Later
// requests read the files again.
void ContentLoader::ClearPrefabCache() { templates_.clear(); }

void ContentLoader::Install(Runtime& runtime) {
  // The factory captures this loader and the remapper captures the registry, so both must live as
  // long as the runtime may call them.
  runtime.SetSceneFactory([this](const std::string& name, int buildIndex) { return LoadScene(name, buildIndex); });
  runtime.SetReferenceRemapper(registry_.Remapper());
}

std::vector<std::string> ContentLoader::SceneNames() const { return JsonStems(assetsDir_ / "scenes"); }
std::vector<std::string> ContentLoader::PrefabNames() const { return JsonStems(assetsDir_ / "prefabs"); }

// Loads each scene and prefab and keeps one message per failure, then runs the added checks. A
// broken prefab used by two scenes gives three messages: one from each scene and one of its own.
// The scenes are discarded at once, while good prefabs stay in the cache.
std::vector<std::string> ContentLoader::CheckAll() {
  std::vector<std::string> errors;
  std::string error;
  for (const std::string& name : SceneNames())
    if (!LoadScene(name, -1, error)) errors.push_back(error);
  for (const std::string& name : PrefabNames())
    if (!Prefab(name, error)) errors.push_back(error);
  for (const ContentCheck& check : checks_) check(*this, errors);
  return errors;
}

}  // namespace engine
