#pragma once
// How a bound component field is read from a scene file: one FieldCodec<T> per
// field type.
//
// Built in: bool, int, float, std::string, enums (written as their number),
// Vector2, Vector3, Color, SceneObject* and pointers to component types
// (references by path), and std::vector of any of these.
//
// Adding a kind (say, a sprite named by its asset) is a specialisation in the
// module that owns the type, visible wherever the field is bound:
//
//   template <> struct engine::FieldCodec<Sprite*> {
//     // Reads `value` into `out`; false with a message such as `expected a sprite name, got 3`
//     // (the loader adds the file, object, component and field).
//     static bool Read(const nlohmann::json& value, Sprite*& out, FieldReadContext& ctx, std::string& error);
//     // Only for kinds that point at scene objects or components: points a copy's
//     // value into the copy (Runtime::Instantiate). Leave it out otherwise.
//     static void Remap(Sprite*& value, const ReferenceMap& map);
//   };
//
// A codec may look up a service the game gave the loader (ctx.Service<SpriteLibrary>())
// and may defer work until the whole scene or prefab exists (ctx.Defer), which is how
// references are resolved.

#include <concepts>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/noticed.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/json/json_values.h"

namespace engine {

// Finds the objects that reference paths name, once the whole tree is built.
class ReferenceResolver {
 public:
  virtual ~ReferenceResolver() = default;
  // The object at `path` in the frame of the file the path was written in; null with
  // `error` set ("no object at "/A/B"") when there is none.
  virtual SceneObject* FindObject(std::string_view path, std::string& error) const = 0;
};

// What a codec sees while a field is read.
class FieldReadContext {
 public:
  using Resolution = std::function<bool(const ReferenceResolver& resolver, std::string& error)>;
  virtual ~FieldReadContext() = default;

  // Runs `resolution` after the whole scene or prefab is built, before it is handed
  // out. Whatever it captures by reference must stay put until then (fields of the
  // component do). Reading the same field again drops its earlier resolutions.
  virtual void Defer(Resolution resolution) = 0;
  // The assets folder the file came from.
  virtual const std::filesystem::path& assetsDir() const = 0;
  // A service the game gave the loader with ContentLoader::Provide, or null.
  template <typename S> S* Service() const { return static_cast<S*>(FindService(std::type_index(typeid(S)))); }

  // Names the element of a list being read, so later messages say where they arose
  // ("element 2: no object at ..."). Restores the previous prefix when it ends.
  class ElementScope {
   public:
    ElementScope(FieldReadContext& ctx, size_t index) : ctx_(ctx), saved_(ctx.where_) {
      ctx.where_ += "element " + std::to_string(index) + ": ";
    }
    ~ElementScope() { ctx_.where_ = std::move(saved_); }
    ElementScope(const ElementScope&) = delete;
    ElementScope& operator=(const ElementScope&) = delete;

   private:
    FieldReadContext& ctx_;
    std::string saved_;
  };
  // The element prefix of messages, "" outside lists.
  const std::string& where() const { return where_; }

 protected:
  virtual void* FindService(std::type_index type) const = 0;
  std::string where_;
};

// The primary template has no definition: binding a field of a type without a
// codec fails to compile, naming the type.
template <typename T> struct FieldCodec;

// A type the loader can read.
template <typename T>
concept FieldKind = requires(const nlohmann::json& value, T& out, FieldReadContext& ctx, std::string& error) {
  { FieldCodec<T>::Read(value, out, ctx, error) } -> std::same_as<bool>;
};
// A kind whose values point into the scene, so copies need remapping.
template <typename T>
concept RemappedFieldKind = FieldKind<T> && requires(T& value, const ReferenceMap& map) { FieldCodec<T>::Remap(value, map); };

// --- plain values: their messages come from engine/json/json_values.h ---

template <typename T>
  requires(std::same_as<T, bool> || std::same_as<T, int> || std::same_as<T, float> || std::same_as<T, std::string> ||
           std::same_as<T, Vector2> || std::same_as<T, Vector3> || std::same_as<T, Color>)
struct FieldCodec<T> {
  static bool Read(const nlohmann::json& value, T& out, FieldReadContext&, std::string& error) {
    return ReadJson(value, out, error);
  }
};

// A noticed field reads as its value, and its kind hears of the change.
template <typename T, typename Counter>
  requires FieldKind<T>
struct FieldCodec<Noticed<T, Counter>> {
  static bool Read(const nlohmann::json& value, Noticed<T, Counter>& out, FieldReadContext& ctx, std::string& error) {
    T read = out.get();
    if (!FieldCodec<T>::Read(value, read, ctx, error)) return false;
    out = read;
    return true;
  }
};

// Enums are written as their underlying number; any number of the underlying type is taken.
template <typename T>
  requires std::is_enum_v<T>
struct FieldCodec<T> {
  static bool Read(const nlohmann::json& value, T& out, FieldReadContext&, std::string& error) {
    int n = 0;
    if (!ReadJson(value, n, error)) return false;
    out = static_cast<T>(n);
    return true;
  }
};

// --- references ---

namespace content_detail {
// A reference is a path string or null. False with a message for anything else.
bool ReadReferencePath(const nlohmann::json& value, std::string& path, bool& isNull, std::string& error);
// The component's type name for messages: T::kTypeName when it has one.
template <typename T> std::string ComponentLabel() {
  if constexpr (requires { std::string_view(T::kTypeName); }) {
    return "\"" + std::string(std::string_view(T::kTypeName)) + "\"";
  } else {
    return "of the field's type";
  }
}
}  // namespace content_detail

// An object by path.
template <> struct FieldCodec<SceneObject*> {
  static bool Read(const nlohmann::json& value, SceneObject*& out, FieldReadContext& ctx, std::string& error);
  static void Remap(SceneObject*& value, const ReferenceMap& map) { value = map.Map(value); }
};

// A component by the path of its object: the first component of type T there.
template <typename T>
  requires std::derived_from<T, Component>
struct FieldCodec<T*> {
  static bool Read(const nlohmann::json& value, T*& out, FieldReadContext& ctx, std::string& error) {
    std::string path;
    bool isNull = false;
    if (!content_detail::ReadReferencePath(value, path, isNull, error)) return false;
    out = nullptr;
    if (isNull) return true;
    ctx.Defer([&out, path](const ReferenceResolver& resolver, std::string& err) {
      SceneObject* target = resolver.FindObject(path, err);
      if (!target) return false;
      out = target->GetComponent<T>();
      if (!out) err = "object \"" + path + "\" has no component " + content_detail::ComponentLabel<T>();
      return out != nullptr;
    });
    return true;
  }
  static void Remap(T*& value, const ReferenceMap& map) {
    if (value) value = dynamic_cast<T*>(map.Map(static_cast<Component*>(value)));
  }
};

// --- lists ---

template <typename E>
  requires FieldKind<E>
struct FieldCodec<std::vector<E>> {
  static bool Read(const nlohmann::json& value, std::vector<E>& out, FieldReadContext& ctx, std::string& error) {
    size_t n = 0;
    if (!JsonArraySize(value, n, error)) return false;
    // Sized first: deferred references hold the address of their element.
    out.assign(n, E{});
    for (size_t i = 0; i < n; ++i) {
      FieldReadContext::ElementScope scope(ctx, i);
      bool ok;
      if constexpr (std::same_as<E, bool>) {  // vector<bool> has no element references
        bool b = false;
        ok = FieldCodec<bool>::Read(JsonElement(value, i), b, ctx, error);
        out[i] = b;
      } else {
        ok = FieldCodec<E>::Read(JsonElement(value, i), out[i], ctx, error);
      }
      if (!ok) {
        error = "element " + std::to_string(i) + ": " + error;
        return false;
      }
    }
    return true;
  }
  static void Remap(std::vector<E>& value, const ReferenceMap& map)
    requires RemappedFieldKind<E>
  {
    for (auto& e : value) FieldCodec<E>::Remap(e, map);
  }
};

}  // namespace engine
