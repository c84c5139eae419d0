#pragma once
// A component that hears OnTriggerStay2D and can tell when a stay would do nothing.
//
// A touching trigger pair whose colliders kept their shape, place, body and flags since
// the last step asks each of its stay listeners first: when every one answers false (and
// every other component of both objects ignores stays), the pair sleeps and hears no
// stays until a side moves or changes, a component joins any object, any object changes
// parent, or PhysicsWorld::WakeTriggerStays is called for an object at or above one of
// its colliders. So an answer may depend only on the hierarchy and on state whose every
// writer wakes the pairs that read it. A component without this interface is never put
// to sleep.

namespace engine {

class Collider2D;

class TriggerStayListener {
 public:
  // False when a stay from `other` now would change nothing.
  virtual bool WantsTriggerStay(const Collider2D& other) = 0;

 protected:
  ~TriggerStayListener() = default;
};

}  // namespace engine
