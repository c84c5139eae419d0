#pragma once
// Start priorities of the game's components: the one place that says who runs
// first among the before-first-frame calls (lower first; equal priorities go by
// creation order, see engine/core/runtime.h).
//
// The sections container must finish forming identities, registering and
// restoring before any prop, fixture, character or light switch runs its own
// Start: a prop's Start reads the container's record list, and every Start
// that looks at the hierarchy must see the restored world.

namespace game::StartOrder {

// SectionsContainerController: the whole world start-up.
constexpr int kSectionsContainer = -1000;
// Components that exist once per scene and only read the world (camera, sound table ...).
constexpr int kSceneController = -100;
// Props, fixtures, characters, light switches and everything else.
constexpr int kDefault = 0;

}  // namespace game::StartOrder
