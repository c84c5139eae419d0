/*
 * Builds the text keys of scene objects and layers by appending names, sibling indexes and a
 * two-decimal position to one string. FormObjectId and FormLayerId read the hierarchy at the
 * moment of the call, so an object that has since been moved, renamed or reordered gives a
 * different key. A missing ancestor is logged and replaced by an empty name or index 0, and a key
 * still comes back.
 */
#include "game/saved/identity.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace game {
namespace {

void AppendIdentityNumber(std::string& out, float value) {
  // to_chars is locale-independent and rounds the exact binary value (ties to even).
  char buf[64];  // the largest float has 39 integer digits
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
  if (ec != std::errc()) {  // cannot happen with this buffer; keep the identity well-formed anyway
    out += "0.00";
    return;
  }
  std::string_view text(buf, static_cast<std::size_t>(end - buf));
  // -0.004 prints as "-0.00" and loses its sign here, matching 0.004; "-0.25" differs from the
  // compared text and keeps it.
  if (text == "-0.00") text.remove_prefix(1);
  out += text;
}

void AppendInt(std::string& out, int value) {
  // A 32-bit int needs at most 11 characters, so the conversion fits and its error code is not
  // checked.
  char buf[16];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

}  // namespace

std::string FormatIdentityNumber(float value) {
  std::string out;
  AppendIdentityNumber(out, value);
  return out;
}

std::string FormatIdentityPosition(engine::Vector3 p) {
  std::string out = "(";
  AppendIdentityNumber(out, p.x);
  out += ", ";
  AppendIdentityNumber(out, p.y);
  out += ", ";
  AppendIdentityNumber(out, p.z);
  out += ')';
  return out;
}

std::string FormObjectId(const engine::SceneObject& object) {
  const engine::SceneObject* parent = object.parent();
  const engine::SceneObject* grandparent = parent ? parent->parent() : nullptr;
  if (!grandparent)
    engine::Log::Warning("identity of ", object.Path(), ": it has no ", parent ? "grandparent" : "parent",
                         "; the missing names are taken as empty");
  std::string id;
  // The separators are written even when a name is missing: under a parentless "Root", index 2
  // gives "_Root_2_(...)".
  if (grandparent) id += grandparent->name;
  id += '_';
  if (parent) id += parent->name;
  id += '_';
  AppendInt(id, object.GetSiblingIndex());
  id += '_';
  id += FormatIdentityPosition(object.localPosition());
  return id;
}

std::string FormLayerId(const engine::SceneObject& layer) {
  const engine::SceneObject* parent = layer.parent();
  if (!parent) engine::Log::Warning("identity of layer ", layer.Path(), ": it has no parent; its index is taken as 0");
  std::string id;
  AppendInt(id, parent ? parent->GetSiblingIndex() : 0);
  id += '_';
  AppendInt(id, layer.GetSiblingIndex());
  return id;
}

bool IsNullOrWhiteSpace(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
  return true;
}

bool IsNullOrWhiteSpace(const std::optional<std::string>& text) { return !text || IsNullOrWhiteSpace(std::string_view(*text)); }

}  // namespace game
