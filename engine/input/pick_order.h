#pragma once
// Which of several colliders under a finger the child sees on top: the renderer's draw
// order (engine/render/draw_order.h: sorting group or floor unit, sorting order, floor
// line, depth, scene order)
// applied to what each collider shows.
//
// What a collider shows: the topmost drawn sprite or text under its object (the object
// itself and its descendants, active ones only); when there is none there, the drawn
// things of the nearest ancestor that has some (a touch area inside a picture); when
// there is none at all, the object itself at sorting order 0.

namespace engine {

class Collider2D;
class PhysicsWorld;

// True when `a` is drawn in front of `b`. A strict weak order.
bool DrawnInFront(const Collider2D& a, const Collider2D& b);

// Makes `world`'s queries list the collider drawn on top first.
void PickByDrawOrder(PhysicsWorld& world);

}  // namespace engine
