#pragma once

#include <memory>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

// Walks an object tree depth first, parents before children; stops when `visit` says false.
template <typename Visit>
bool visitTree(const std::shared_ptr<GameObject>& object, Visit& visit) {
  if (object->destroyed()) return true;
  if (!visit(*object)) return false;
  const auto children = object->children();  // the visitor may not change the tree, but be safe
  for (const auto& child : children)
    if (!visitTree(child, visit)) return false;
  return true;
}

// The objects of a tree, parents before children.
inline void collectTree(GameObject& object, std::vector<GameObject*>& out) {
  out.push_back(&object);
  for (const auto& child : object.children()) collectTree(*child, out);
}

}  // namespace engine
