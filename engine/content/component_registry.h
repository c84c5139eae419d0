#pragma once
// The component registry: every component type scene files may name, with a small
// table of the fields the loader may set. Declared once, next to the class:
//
//   void RegisterLight(ComponentRegistry& r) {
//     r.Add<LightBehaviour>()                              // named by LightBehaviour::kTypeName
//         .Field("isOn", &LightBehaviour::isOn)
//         .Field("lightObject", &LightBehaviour::lightObject)  // SceneObject*: an object by path
//         .Field("filter", &LightBehaviour::filter)            // Filter*: the Filter of the object at a path
//         .Field("targets", &LightBehaviour::targets);         // std::vector<SceneObject*>
//   }
//
// Fields of a base class bind the same way (&Base::field). A private field binds from
// a static member function of the class. The kinds a field may have are in
// field_codec.h. The registry must outlive the loaders and runtimes that use it.

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/field_codec.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

// One bound field of a component type.
struct FieldBinding {
  std::string name;
  // Sets the field of `component` (of the bound type) from `value`.
  std::function<bool(Component& component, const nlohmann::json& value, FieldReadContext& ctx, std::string& error)> read;
  // Points the field of a copy into the copy; empty for fields that hold no reference.
  std::function<void(Component& copy, const ReferenceMap& map)> remap;
};

// A registered component type.
struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldBinding> fields;
  // The binding of that name, or null.
  const FieldBinding* FindField(std::string_view fieldName) const;
};

// Names a component entry uses for itself ("type", "enabled"); no field may take them.
bool IsReservedFieldName(std::string_view name);

// Adds field bindings to one registered type; returned by ComponentRegistry::Add.
template <typename T> class ComponentBinder {
 public:
  explicit ComponentBinder(ComponentType& type) : type_(type) {}

  // Binds `member` (of T or of a base of T) under `name`. A reserved or repeated name is
  // logged and the binding ignored.
  template <typename M, typename C>
    requires std::derived_from<T, C> && (!std::is_function_v<M>) && FieldKind<M>
  ComponentBinder& Field(std::string_view name, M C::*member) {
    if (IsReservedFieldName(name) || type_.FindField(name)) {
      Log::Error("component \"", type_.name, "\": field \"", name, "\" ",
                 IsReservedFieldName(name) ? "is a reserved name" : "is bound twice", "; binding ignored");
      return *this;
    }
    FieldBinding f;
    f.name = std::string(name);
    f.read = [member](Component& c, const nlohmann::json& value, FieldReadContext& ctx, std::string& error) {
      return FieldCodec<M>::Read(value, static_cast<T&>(c).*member, ctx, error);
    };
    if constexpr (RemappedFieldKind<M>)
      f.remap = [member](Component& c, const ReferenceMap& map) { FieldCodec<M>::Remap(static_cast<T&>(c).*member, map); };
    type_.fields.push_back(std::move(f));
    return *this;
  }

 private:
  ComponentType& type_;
};

class ComponentRegistry {
 public:
  ComponentRegistry() = default;
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  // Registers T under T::kTypeName and returns its binder. Registering a name again
  // logs a warning and starts that type afresh.
  template <typename T>
    requires std::derived_from<T, Component> && std::default_initializable<T>
  ComponentBinder<T> Add() {
    ComponentType& type = AddType(std::string(std::string_view(T::kTypeName)));
    type.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    return ComponentBinder<T>(type);
  }

  // The type of that name, or null.
  const ComponentType* Find(std::string_view typeName) const;
  // A new, unattached component of that type, or null when the name is unknown.
  std::unique_ptr<Component> Create(std::string_view typeName) const;
  // Every registered name, sorted.
  std::vector<std::string> TypeNames() const;

  // Points every bound reference field of `copy` into the copy (its type found by TypeName()).
  void RemapReferences(Component& copy, const ReferenceMap& map) const;
  // RemapReferences as the hook of Runtime::SetReferenceRemapper.
  Runtime::ReferenceRemapper Remapper() const;

 private:
  ComponentType& AddType(std::string name);
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types_;
};

}  // namespace engine
