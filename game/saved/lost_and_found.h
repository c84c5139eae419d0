#pragma once
// The lost-and-found box: every prop thrown in the bin comes back to where the
// school built it.
//
// A found prop's record is taken out of the list. The next start of the school
// registers each object without a record at its built place (under its built
// parent, in its built hand, at its built size), which is the home we want, so
// nothing else in the world is touched.
//
// A home that holds one prop (a holder, a cup, a hand) may have been given to
// another prop since: then the found prop stays in the bin, so two props never
// share one place; the box brings it back once its home is free again. A prop
// whose home is a prop that stays in the bin stays with it.

#include <cstddef>
#include <vector>

#include "game/models/movable_model.h"
#include "game/models/unmovable_model.h"

namespace game {

struct LostAndFoundResult {
  size_t found = 0;      // records taken out: home at the next start of the school
  size_t homeTaken = 0;  // thrown away and left there, their home being taken
};

// Takes the found records out of `movable`, in place; `fixtures` tells the kind of each home fixture.
LostAndFoundResult BringLostPropsHome(std::vector<MovableModel>& movable, const std::vector<UnmovableModel>& fixtures);

// On the store of the current player: reads the prop and fixture lists, brings the
// lost props home and writes the prop list when anything came back. Logged.
LostAndFoundResult BringLostPropsHomeInStore();

}  // namespace game
