/*
 * Turns stored JSON into object trees and live trees back into JSON. Building has two passes:
 * build creates objects and components and queues each component with a pointer to its stored
 * values, then fillFields runs Reflect over that queue. The builder passes itself to Reflect as
 * the resolver, so references are looked up among the objects it has just made before the world is
 * asked. A prefab entry is expanded by serializing the loaded template and building from the
 * result like any other definition. Run fillFields after every build call whose objects may refer
 * to one another.
 */
#include "engine/scene/SceneBuilder.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// A value of a stored object: the fallback when absent, and when of the wrong type (with a
// warning naming where), so that a damaged file loads what it can instead of aborting.
template <typename T>
T valueOr(const nlohmann::json& definition, const char* key, T fallback, const std::string& where) {
  const auto it = definition.find(key);
  if (it == definition.end()) return fallback;
  // Only bool and string are told apart: any other T would be tested as a string, so a new type
  // needs its own check here.
  const bool fits = std::is_same_v<T, bool> ? it->is_boolean() : it->is_string();
  if (!fits) {
    Log::warning("Field '" + std::string(key) + "' of " + where + " has the wrong type (" + it->type_name() +
                 "): ignored");
    return fallback;
  }
  return it->get<T>();
}

// Fields are read with the JSON library's number conversions, which are undefined for a
// fraction beyond the range of the field's type (an int or a float). No field holds a value
// that large, so such numbers are dropped with a warning and the field keeps its default.
constexpr double kLargestFieldNumber = 2147483647.0;

bool hasNumberOutOfRange(const nlohmann::json& value) {
  // The negated <= also catches NaN, for which every comparison is false. 2147483647.0 passes and
  // 2147483648.0 does not; integers are not tested.
  if (value.is_number_float()) return !(std::fabs(value.get<double>()) <= kLargestFieldNumber);
  if (value.is_structured())
    for (const auto& item : value)
      if (hasNumberOutOfRange(item)) return true;
  return false;
}

void dropNumbersOutOfRange(nlohmann::json& value, const std::string& where) {
  if (value.is_number_float()) {
    const double number = value.get<double>();
    if (!(std::fabs(number) <= kLargestFieldNumber)) {
      Log::warning("A number of " + where + " is out of range (" + value.dump() + "); ignored");
      // Null takes the number's place instead of the entry being erased, so later array elements
      // keep their index.
      value = nullptr;
    }
    return;
  }
  if (value.is_structured())
    for (auto& item : value) dropNumbersOutOfRange(item, where);
}

}  // namespace

std::shared_ptr<GameObject> SceneBuilder::build(const nlohmann::json& definition, GameObject* parent) {
  auto object = buildNode(definition, parent);
  // Only top-level objects are listed, as relative paths start from them. The list holds raw
  // pointers, so these objects must stay alive while references are being resolved.
  if (object) builtRoots_.push_back(object.get());
  return object;
}

std::shared_ptr<GameObject> SceneBuilder::buildNode(const nlohmann::json& definition, GameObject* parent) {
  if (!definition.is_object()) {
    Log::error("Scene object definition is not an object: " + definition.dump());
    return nullptr;
  }
  // Read in place: only a template instance needs a tree of its own.
  const nlohmann::json* stored = &definition;
  if (auto prefab = definition.find("prefab"); prefab != definition.end() && prefab->is_string()) {
    // An instance of a template: its stored form, with this entry's name and flag on top.
    auto source = world_.LoadPrefab(prefab->get<std::string>());
    // Without its template the entry is dropped together with everything below it; its siblings
    // still load.
    if (!source) return nullptr;
    // Kept until the fields are filled: they are read from it in place.
    auto& expanded = *expanded_.emplace_back(std::make_unique<nlohmann::json>(serialize(*source)));
    if (definition.contains("name")) expanded["name"] = definition["name"];
    if (definition.contains("active")) expanded["active"] = definition["active"];
    // From here the entry itself is no longer read: components or children listed beside "prefab"
    // have no effect, only its name and active flag do.
    stored = &expanded;
  }
  const nlohmann::json& def = *stored;

  const std::string where = parent ? "an object under '" + parent->path() + "'" : std::string("a scene object");
  auto object = world_.makeObject(valueOr(def, "name", std::string("GameObject"), where));
  // The flag is written directly, without SetActive; the cached hierarchy state follows in
  // refreshActive, once the template flag and parent are set.
  object->activeSelf_ = valueOr(def, "active", true, "'" + object->path() + "'");
  object->template_ = asTemplate_;
  if (auto id = def.find("__id"); id != def.end() && id->is_number_integer())
    byOriginalId_[id->get<int>()] = object.get();
  if (parent) {
    object->parent_ = parent;
    parent->children_.push_back(object);
  }
  object->refreshActive();
  world_.sceneChanged();

  if (auto comps = def.find("components"); comps != def.end() && comps->is_array()) {
    for (const auto& entry : *comps) {
      if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
        Log::error("Component on '" + object->path() + "' has no type name: " + entry.dump());
        continue;
      }
      const std::string type = entry["type"].get<std::string>();
      auto component = ComponentRegistry::create(type);
      if (!component) {
        Log::error("Unknown component type '" + type + "' on '" + object->path() + "'");
        continue;
      }
      component->gameObject_ = object.get();
      component->typeSlot();
      component->enabled_ = valueOr(entry, "enabled", true, type + " on '" + object->path() + "'");
      object->components_.push_back(component);
      const auto fields = entry.find("fields");
      // The pointer leads into the definition or into an expanded form. Each expanded form has its
      // own allocation, so growth of expanded_ does not move it.
      pending_.emplace_back(component, fields == entry.end() ? nullptr : &*fields);
    }
  }
  if (auto children = def.find("children"); children != def.end() && children->is_array())
    for (const auto& child : *children) buildNode(child, object.get());
  return object;
}

void SceneBuilder::fillFields() {
  static const nlohmann::json kNoFields = nlohmann::json::object();
  for (auto& [component, stored] : pending_) {
    std::string owner = ComponentRegistry::nameOf(*component);
    owner.append(" on '").append(component->gameObject().path()).append("'");
    const nlohmann::json* fields = stored ? stored : &kNoFields;
    // Read in place; only values that must be dropped first need a copy.
    nlohmann::json cleaned;
    if (hasNumberOutOfRange(*fields)) {
      cleaned = *fields;
      dropNumbersOutOfRange(cleaned, owner);
      // The copy is declared outside this block so that it outlives the Reflect call below.
      fields = &cleaned;
    }
    // Reading only finds values, it never changes them.
    FieldVisitor visitor(FieldVisitor::Mode::Read, const_cast<nlohmann::json&>(*fields), *this, owner);
    component->Reflect(visitor);
  }
  pending_.clear();
  // The expanded forms can go only now that no queued pointer leads into them.
  expanded_.clear();
}

// The first key present with the right type decides, in the order id, ref, prefab; an id that
// finds nothing does not fall back to the others.
GameObject* SceneBuilder::resolve(const nlohmann::json& reference) {
  if (reference.is_string()) return resolvePath(reference.get<std::string>());
  if (!reference.is_object()) return nullptr;
  if (auto id = reference.find("id"); id != reference.end() && id->is_number_integer()) {
    const int original = id->get<int>();
    // Ids met during this build win over live ones. When a tree with ids 7 and 8 is cloned, a
    // reference to 7 leads to the copy, while one to 20 outside the tree leads to the world's own
    // object 20.
    if (auto it = byOriginalId_.find(original); it != byOriginalId_.end()) return it->second;
    return world_.findByInstanceId(original);
  }
  if (auto path = reference.find("ref"); path != reference.end() && path->is_string())
    return resolvePath(path->get<std::string>());
  if (auto prefab = reference.find("prefab"); prefab != reference.end() && prefab->is_string())
    return world_.LoadPrefab(prefab->get<std::string>()).get();
  return nullptr;
}

GameObject* SceneBuilder::resolvePath(std::string_view path) {
  const bool absolute = !path.empty() && path.front() == '/';
  if (absolute) path.remove_prefix(1);
  if (!absolute) {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // "Door/Handle" splits into "Door" and "Handle". The first built root named "Door" settles the
    // answer, even if it has no such child; the world is searched only when no root matches.
    // "/Door/Handle" skips this loop.
    for (GameObject* root : builtRoots_)
      if (root->name() == first) return rest.empty() ? root : root->findChild(rest);
  }
  return world_.findByPath(path);
}

nlohmann::json SceneBuilder::encode(const GameObject* target) { return InstanceIdWriter{}.encode(target); }

nlohmann::json InstanceIdWriter::encode(const GameObject* target) {
  // JSON null is neither a string nor an object, so resolve reads it back as a null reference.
  if (!target) return nullptr;
  return nlohmann::json{{"id", target->GetInstanceID()}};
}

nlohmann::json SceneBuilder::serialize(const GameObject& object) {
  nlohmann::json out;
  out["name"] = object.name();
  out["active"] = object.activeSelf();
  // buildNode maps this id to the new object, which is how references written as ids find their
  // copies.
  out["__id"] = object.GetInstanceID();
  nlohmann::json comps = nlohmann::json::array();
  InstanceIdWriter writer;
  for (const auto& component : object.components()) {
    if (component->destroyed()) continue;
    const std::string type = ComponentRegistry::nameOf(*component);
    if (type.empty()) {
      Log::error("Component on '" + object.path() + "' has an unregistered class and is not copied");
      continue;
    }
    nlohmann::json fields = nlohmann::json::object();
    FieldVisitor visitor(FieldVisitor::Mode::Write, fields, writer, type);
    // The same Reflect that reads the fields writes them here, so both directions cover what it
    // visits.
    component->Reflect(visitor);
    comps.push_back({{"type", type}, {"enabled", component->enabled()}, {"fields", std::move(fields)}});
  }
  out["components"] = std::move(comps);
  nlohmann::json children = nlohmann::json::array();
  for (const auto& child : object.children())
    if (!child->destroyed()) children.push_back(serialize(*child));
  out["children"] = std::move(children);
  return out;
}

}  // namespace engine
