#pragma once
// Keeps the suspended timed routines and resumes them when their wait is over.

#include <memory>
#include <vector>

#include "engine/time/routine.h"

namespace engine {

class RoutineScheduler {
 public:
  ~RoutineScheduler();
  // Runs the routine up to its first wait; keeps it when it waits.
  // `owner` identifies who may stop it; `alive` expires with the owner.
  RoutineId Start(Routine routine, const void* owner, std::weak_ptr<const void> alive);
  void Stop(RoutineId id);
  void StopAll(const void* owner);
  // Resumes every routine whose wait is over, in the order they were started.
  void Tick();
  void Clear();
  size_t size() const { return entries_.size(); }
  bool IsRunning(RoutineId id) const;

 private:
  struct Entry {
    RoutineId id;
    Routine::Handle handle;
    const void* owner;
    std::weak_ptr<const void> alive;
    bool dead = false;
  };
  bool Ready(const Routine::promise_type& p) const;
  void Compact();
  std::vector<Entry> entries_;
  RoutineId nextId_ = 1;
  int busy_ = 0;  // no handle is destroyed while a routine runs
};

}  // namespace engine
