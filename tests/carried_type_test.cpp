// The rules that turn a particle into the element it carries (a spark ending, lava
// cooling or solidifying, ice melting, a cloner emitting) never make a type outside the
// element table, whatever the record's carried_type holds: a value that is no element id
// counts as "nothing carried".
#include <cstdint>
#include <string>

#include "sim/particles.h"
#include "tests/scene.h"

namespace {

using CarriedTypeTest = SceneTest;

TEST_F(CarriedTypeTest, ACarriedValueOutsideTheTableCountsAsNothing) {
    struct Case {
        const char* name;
        int carrier;
        float temperature;
        int life;
        bool compat;
        int neighbour;   // element around the carrier, 0 for none
        int becomes;     // the element the carrier turns into
    } cases[] = {
        {"spark ends as metal", SPRK, 22.0f, 1, false, 0, METL},
        {"lava cools to stone", LAVA, -273.0f, 0, false, 0, STNE},
        {"lava solidifies to stone", LAVA, 1522.0f, 0, true, SALT, STNE},
        {"ice melts to water", ICE, 500.0f, 0, false, 0, WATR},
    };
    for (const Case& c : cases) {
        for (int32_t carried : {58, 59, 255, 1000, -1, INT32_MIN}) {
            SCOPED_TRACE(std::string(c.name) + " carrying " + std::to_string(carried));
            world_reset();
            rng_seed(7);
            compat_mode = c.compat;
            // A box of walls, cells 73..77 x 50 with a floor below, that the particle
            // cannot leave; the neighbour element fills the rest of it.
            for (int cx = 73; cx <= 77; ++cx) wall(cx, 51, WALL_SOLID);
            wall(73, 50, WALL_SOLID);
            wall(77, 50, WALL_SOLID);
            const int i = place(c.carrier, 300, 203);
            particles[i].carried_type = carried;
            temperature_of(i) = c.temperature;
            particles[i].life = c.life;
            for (int x = 296; x <= 307 && c.neighbour; ++x)
                for (int y = 200; y <= 203; ++y)
                    if (particle_map[y][x] == 0) place(c.neighbour, x, y);
            for (int n = 0; n < 2000 && particles[i].type == c.carrier; ++n) step_one(i);
            EXPECT_EQ(particles[i].type, c.becomes);
        }
    }
}

TEST_F(CarriedTypeTest, ACloneOfAValueOutsideTheTableEmitsNothing) {
    for (int32_t carried : {58, int{TOOL_HEAT}, 255, -1}) {
        SCOPED_TRACE(carried);
        world_reset();
        const int i = place(CLNE, 300, 200);
        particles[i].carried_type = carried;
        const float before = temperature_of(i);
        for (int n = 0; n < 20; ++n) step_one(i);
        int others = 0;
        for (const Particle& p : particles) others += p.type != 0;
        EXPECT_EQ(others, 1);
        EXPECT_EQ(temperature_of(i), before);  // no heat tool through the clone
    }
}

}  // namespace
