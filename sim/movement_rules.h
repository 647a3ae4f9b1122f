// The rule that decides whether a particle may step from one pixel to another: walls,
// the displacement table, VOID and BHOL. Updates the particle map when the move is made.
#pragma once

// Returns 1 when particle `index` may keep its new position (nx, ny), 0 when refused.
// Can change the mover's type (to 0), a black hole's temperature and a displaced
// particle's position.
int attempt_move(int index, int sx, int sy, int nx, int ny);
