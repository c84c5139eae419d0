/*
 * Turns a controller name in a content file into a controller, and extends the loader's content
 * check to animators. AddAnimationContent hands the library to the loader as a service, and the
 * field codec asks its read context for that service on each named controller. The added check
 * takes the library's own errors first, then goes through the scenes and prefabs and tries their
 * animators against their controllers.
 */
#include "engine/animation/animation_bindings.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/animation/animator_library.h"
#include "engine/content/component_registry.h"
#include "engine/content/content_loader.h"
#include "engine/core/log.h"
#include "engine/json/json_read.h"

namespace engine {

namespace {

// Every Animator in the tree of `root` that does not fit its controller, one message each.
void CheckAnimatorsIn(const SceneObject& root, const std::string& file, const AnimatorLibrary& library,
                      std::vector<std::string>& errors, std::set<std::string>& seen) {
  for (Animator* a : root.GetComponentsInChildren<Animator>(/*includeInactive=*/true)) {
    if (!a->controller) continue;
    std::string place = file + ": " + a->gameObject()->Path() + ": component \"Animator\": ";
    std::string message;
    if (a->controller->broken()) {
      // A broken file is reported once, by itself; a missing one here, where it is named.
      if (!library.Exists(a->controller->name()))
        message = place + "field \"controller\": no controller \"" + a->controller->name() + "\" (no file " +
                  library.DisplayPath(a->controller->name()) + ")";
    } else if (std::string error; !a->CheckBindings(error)) {
      // CheckBindings resolves the paths into a scratch playback, so the objects being checked
      // stay unchanged.
      message = place + error;
    }
    // The message carries file, object path and fault, so two animators share one line only when
    // all three agree.
    if (!message.empty() && seen.insert(message).second) errors.push_back(message);
  }
}

std::string ContentFile(const ContentLoader& loader, const char* folder, const std::string& name) {
  const std::filesystem::path& dir = loader.assetsDir();
  // A path that ends in a separator has an empty filename, so the folder name comes from its
  // parent: "data/assets/" and "data/assets" both give "assets", and scene "Main" becomes
  // "assets/scenes/Main.json".
  std::filesystem::path base = dir.filename().empty() ? dir.parent_path().filename() : dir.filename();
  return (base / folder / (name + ".json")).generic_string();
}

}  // namespace

bool FieldCodec<AnimatorControllerPtr>::Read(const nlohmann::json& value, AnimatorControllerPtr& out,
                                              FieldReadContext& ctx, std::string& error) {
  if (value.is_null()) {
    out = nullptr;
    return true;
  }
  // An empty string is an error, not another way to write "no controller"; null alone means that.
  if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
    error = "expected an animator controller name, got " + DescribeJson(value);
    return false;
  }
  const std::string& name = value.get_ref<const std::string&>();
  if (AnimatorLibrary* library = ctx.Service<AnimatorLibrary>()) {
    out = library->Get(name);
    return true;
  }
  // One flag for the whole process: later names read without a library get the same broken
  // controller silently.
  static bool warned = false;
  if (!warned) {
    warned = true;
    Log::Warning("animator controller \"", name, "\": the content loader has no AnimatorLibrary; animators stay idle");
  }
  // A broken controller instead of a failed read lets the field load and keeps the name; the
  // animator then refuses to bind.
  out = AnimatorController::Broken(name, "", "no animator library");
  return true;
}

void RegisterAnimationComponents(ComponentRegistry& r) {
  r.Add<Animator>()
      .Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed)
      .Field("updateMode", &Animator::updateMode);
}

void AddAnimationContent(ContentLoader& loader, AnimatorLibrary& library) {
  loader.Provide(&library);
  loader.AddCheck([&library](ContentLoader& l, std::vector<std::string>& errors) {
    for (std::string& e : library.CheckAll()) errors.push_back(std::move(e));
    std::set<std::string> seen;
    std::string ignored;  // a file that does not load was reported by the loader's own check
    for (const std::string& name : l.SceneNames())
      if (std::unique_ptr<Scene> scene = l.LoadScene(name, -1, ignored))
        for (auto& root : scene->roots()) CheckAnimatorsIn(*root, ContentFile(l, "scenes", name), library, errors, seen);
    for (const std::string& name : l.PrefabNames())
      if (const SceneObject* root = l.Prefab(name, ignored))
        CheckAnimatorsIn(*root, ContentFile(l, "prefabs", name), library, errors, seen);
  });
}

}  // namespace engine
