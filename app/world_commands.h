// Commands that act on the whole world: clearing it from the toolbar and undoing the
// last freehand stroke.
#pragma once

// Empties the world: signs, air, fans, walls, charge and every particle slot zeroed and
// the free list chained as at start-up, compatibility mode off, no online save open
// (its flags, vote, id, name and tags cleared), the persistent image and the glow
// black. The undo snapshot stays; the next frame step rebuilds the map.
void clear_world();

// Puts the undo snapshot back over the live world, then chains the free slots of the
// restored particles into the free list (the snapshot does not hold the list, and a
// creation before the next frame step must not take a live slot).
void undo_world();
