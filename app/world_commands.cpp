// Clearing the world and undo.
#include "app/world_commands.h"

#include <cstring>

#include "online/online_state.h"
#include "sim/particles.h"
#include "sim/world.h"

namespace {

template <typename T>
void zero(T& a) {
    std::memset(&a, 0, sizeof(T));
}

}  // namespace

void clear_world() {
    zero(sign_table);
    zero(air_pressure);
    zero(air_vx);
    zero(air_vy);
    zero(fan_vx);
    zero(fan_vy);
    zero(wall_map);
    zero(wall_charge);
    zero(particles);
    chain_free_list();
    compat_mode = 0;
    forget_open_save();  // the world on screen is no longer the open save
    zero(persist_buffer);
    zero(glow_r);
    zero(glow_g);
    zero(glow_b);
}

void undo_world() {
    undo_restore();
    chain_free_slots();
}
