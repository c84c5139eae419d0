/*
 * Keeps component types by name in an ordered map and serves lookups, creation and reference
 * remapping from it. RemapReferences finds the type through the copy's own TypeName() and runs the
 * remap function of the fields that have one.
 */
#include "engine/content/component_registry.h"

#include <algorithm>

namespace engine {

bool IsReservedFieldName(std::string_view name) { return name == "type" || name == "enabled"; }

const FieldBinding* ComponentType::FindField(std::string_view fieldName) const {
  for (const FieldBinding& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

ComponentType& ComponentRegistry::AddType(std::string name) {
  // A repeated name resets the existing ComponentType in place, so pointers to the type stay good
  // while pointers to its old FieldBindings do not.
  auto it = types_.find(name);
  if (it != types_.end()) {
    Log::Warning("component \"", name, "\" registered again; its earlier bindings are dropped");
    *it->second = ComponentType{};
    it->second->name = std::move(name);
    return *it->second;
  }
  auto type = std::make_unique<ComponentType>();
  type->name = name;
  // Taken before the unique_ptr moves into the map; the object itself stays where it is on the
  // heap.
  ComponentType& ref = *type;
  types_.emplace(std::move(name), std::move(type));
  return ref;
}

const ComponentType* ComponentRegistry::Find(std::string_view typeName) const {
  auto it = types_.find(typeName);
  return it == types_.end() ? nullptr : it->second.get();
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) const {
  const ComponentType* type = Find(typeName);
  return type ? type->create() : nullptr;
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
  std::vector<std::string> names;
  names.reserve(types_.size());
  for (auto& [name, type] : types_) names.push_back(name);
  return names;  // std::map keeps them sorted
}

void ComponentRegistry::RemapReferences(Component& copy, const ReferenceMap& map) const {
  const ComponentType* type = Find(copy.TypeName());
  if (!type) return;  // a type made only in code has no bound fields
  for (const FieldBinding& f : type->fields)
    if (f.remap) f.remap(copy, map);
}

Runtime::ReferenceRemapper ComponentRegistry::Remapper() const {
  // Captures `this`, so the registry has to outlive the returned function.
  return [this](Component& copy, const ReferenceMap& map) { RemapReferences(copy, map); };
}

}  // namespace engine
