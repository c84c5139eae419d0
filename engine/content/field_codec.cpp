/*
 * Reads a reference field in two stages: the JSON value is checked at once, while the path is
 * looked up by a deferred step.
 */
#include "engine/content/field_codec.h"

#include <nlohmann/json.hpp>

#include "engine/json/json_read.h"

namespace engine {

namespace content_detail {
bool ReadReferencePath(const nlohmann::json& value, std::string& path, bool& isNull, std::string& error) {
  isNull = value.is_null();
  if (isNull) return true;
  if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
    error = "expected a path to an object or null, got " + DescribeJson(value);
    return false;
  }
  path = value.get<std::string>();
  return true;
}
}  // namespace content_detail

bool FieldCodec<SceneObject*>::Read(const nlohmann::json& value, SceneObject*& out, FieldReadContext& ctx,
                                    std::string& error) {
  std::string path;
  bool isNull = false;
  if (!content_detail::ReadReferencePath(value, path, isNull, error)) return false;
  // Stays null until the deferred step runs, and is null again if the lookup fails.
  out = nullptr;
  if (isNull) return true;
  // The path is captured by copy because the local is gone when this runs.
  ctx.Defer([&out, path](const ReferenceResolver& resolver, std::string& err) {
    out = resolver.FindObject(path, err);
    return out != nullptr;
  });
  return true;
}

}  // namespace engine
