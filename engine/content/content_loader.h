#pragma once
// Scenes and prefabs from JSON files (docs/content.md has the same with examples).
//
// Files: `assets/scenes/NAME.json` and `assets/prefabs/NAME.json`, JSON with
// "//" and "/* */" comments. A scene file is {"objects": [NODE, ...]} (its roots,
// in order); a prefab file is one NODE, its template's root.
//
// NODE, every member optional except "name" (a prefab's root takes the prefab's
// name when it has none):
//   "name":       "Apple"                      no "/" in it
//   "tag":        "Untagged"                   the default
//   "layer":      0 ... 31, "Default", "Ignore Raycast"     (default 0)
//   "active":     true                         the object's own flag
//   "position":   [x, y] or [x, y, z]          local, default [0, 0, 0]
//   "rotation":   z or [x, y, z]               local Euler degrees
//   "scale":      s or [x, y] or [x, y, z]     local; one number for all three, a missing z is 1
//   "components": [ {"type": "TypeName", "enabled": true, "field": value, ...}, ... ]
//   "children":   [NODE, ...]
// A component entry names its registered type and sets only the fields it lists;
// the rest keep the values the class gives them. An array, so an object may carry
// two components of one type and keeps their order.
//
// Prefab instance: a NODE with "prefab": "Name". The object is a copy of that
// prefab; the node's own members override the copy's root: name, tag, layer,
// active and transform replace, its "children" are appended, and each entry of
// its "components" sets fields of the root's component of that type (the n-th
// entry of a type the n-th such component) or, when there is none, adds one.
// "overrides": {"Child/Path": OVERRIDE, ...} does the same for objects inside the
// copy, the path going from the copy's root; an OVERRIDE is a NODE without
// "prefab" and "overrides". Prefabs may use prefabs, but not in a cycle.
//
// References (a SceneObject* field, or a pointer to a component type, or lists of
// them) are paths of object names, or null. A path means the same everywhere in
// one file, overrides of a prefab instance included:
//   in a scene file:  "/Root/Child", from the scene's root list;
//   in a prefab file: "Child/Grandchild" from the prefab's root, "." the root itself.
// A reference to a component is the path of its object: the field's type picks
// the first component of that type there. Copies (prefab instances, Instantiate)
// point their internal references into the copy.
//
// Loading is whole or nothing: the scene is built asleep (nothing woken), every
// reference resolved, and only then handed out. On the first error the result is
// null and one message names the file, the object path and the field:
//   assets/scenes/Main.json: SectionsContainer/Classroom: component "LightBehaviour": field "isOn": expected a boolean, got "yes"
// Objects nest at most kMaxObjectDepth deep and the JSON text at most kMaxJsonDepth.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/content/component_registry.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

class ContentLoader {
 public:
  static constexpr int kMaxObjectDepth = 64;
  static constexpr int kMaxJsonDepth = 256;

  // Reads from `assetsDir` (holding scenes/ and prefabs/) with the types of `registry`,
  // which must outlive the loader.
  ContentLoader(std::filesystem::path assetsDir, const ComponentRegistry& registry);
  ~ContentLoader();
  ContentLoader(const ContentLoader&) = delete;
  ContentLoader& operator=(const ContentLoader&) = delete;

  // The scene of scenes/NAME.json, built whole and asleep; null after logging one message.
  // Fits Runtime::SetSceneFactory.
  std::unique_ptr<Scene> LoadScene(const std::string& name, int buildIndex = -1);
  // The same, the message given back in `error` instead of logged.
  std::unique_ptr<Scene> LoadScene(const std::string& name, int buildIndex, std::string& error);

  // The template of prefabs/NAME.json: built once, kept outside any scene, never woken.
  // Null after logging one message (a broken prefab is not kept: the next call reads it again).
  const SceneObject* Prefab(const std::string& name);
  const SceneObject* Prefab(const std::string& name, std::string& error);
  // A woken copy of the prefab under `parent` (a root of the active scene when null),
  // made by the current runtime's Instantiate, which must have this loader installed
  // (or the registry's Remapper) for the copy's references to point into the copy.
  // Null after logging when it cannot be made.
  SceneObject* InstantiatePrefab(const std::string& name, SceneObject* parent = nullptr);
  // Forgets every template (after the files changed). Copies already made stay.
  void ClearPrefabCache();

  // Makes `runtime` build its scenes with this loader and remap copies with the registry.
  void Install(Runtime& runtime);

  // Lets codecs find `service` with FieldReadContext::Service<S>() (null to withdraw it).
  template <typename S> void Provide(S* service) { services_[std::type_index(typeid(S))] = service; }

  // The names of scenes/*.json and prefabs/*.json, sorted.
  std::vector<std::string> SceneNames() const;
  std::vector<std::string> PrefabNames() const;
  // Loads every scene and prefab; one message for each that fails, in name order; then
  // runs the added checks.
  std::vector<std::string> CheckAll();
  // Content this loader does not build itself (animator controllers, say) joins CheckAll:
  // `check` appends one message per fault it finds.
  using ContentCheck = std::function<void(ContentLoader& loader, std::vector<std::string>& errors)>;
  void AddCheck(ContentCheck check) { checks_.push_back(std::move(check)); }

  const std::filesystem::path& assetsDir() const { return assetsDir_; }
  const ComponentRegistry& registry() const { return registry_; }

 private:
  friend class ContentBuild;
  struct Template {
    std::unique_ptr<SceneObject> root;
    int height = 1;  // levels of objects, the root being 1
  };
  // The cached or newly built template; null with `error` set. `notFound` tells a missing file.
  const Template* GetTemplate(const std::string& name, std::string& error, bool& notFound);
  std::string DisplayPath(const std::string& folder, const std::string& name) const;
  void* FindService(std::type_index type) const;

  std::filesystem::path assetsDir_;
  const ComponentRegistry& registry_;
  std::map<std::string, Template, std::less<>> templates_;
  std::vector<std::string> prefabStack_;  // prefabs being built, outermost first
  std::unordered_map<std::type_index, void*> services_;
  std::vector<ContentCheck> checks_;
  Scene scratch_;  // never holds a root: only makes children of detached template objects
};

}  // namespace engine
