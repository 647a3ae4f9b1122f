// The trust in the map's type bytes (sim/live_slots.h): given by the frame step after
// the rebuild, taken back slot by slot (and element by element) by set_type and wholly
// after the pass.
#include "sim/live_slots.h"

#include <gtest/gtest.h>

#include "sim/elements.h"
#include "sim/particle_map.h"
#include "sim/particles.h"
#include "sim/world.h"

namespace {

class TypeBytesTest : public testing::Test {
   protected:
    void SetUp() override { world_reset(); }
    void TearDown() override { distrust_type_bytes(); }
};

TEST_F(TypeBytesTest, TrustedUntilTheElementChangesInPlace) {
    const int a = create_particle(-1, 10, 10, WATR);
    const int b = create_particle(-1, 12, 10, WATR);
    ASSERT_TRUE(rebuild_particle_map());
    trust_type_bytes(true);
    EXPECT_TRUE(all_type_bytes_trusted);
    EXPECT_TRUE(type_byte_trusted(a) && type_byte_trusted(b));

    // The map still says water at a's pixel; the record is read from now on for a only.
    set_type(particles[a], SAND);
    EXPECT_FALSE(all_type_bytes_trusted);
    EXPECT_FALSE(type_byte_trusted(a));
    EXPECT_TRUE(type_byte_trusted(b));
    EXPECT_EQ(pmap_type(particle_map[10][10]), WATR);
    EXPECT_EQ(occupant_type(particle_map[10][10]), SAND);
    EXPECT_EQ(occupant_type(particle_map[10][12]), WATR);

    // After the pass nothing is trusted: every read goes to the record.
    distrust_type_bytes();
    EXPECT_FALSE(type_byte_trusted(b));
    particles[b].type = OIL;  // a change outside the pass, as editing makes
    EXPECT_EQ(occupant_type(particle_map[10][12]), OIL);
}

TEST_F(TypeBytesTest, ChangedElementsNameTheElementsLeft) {
    const int a = create_particle(-1, 10, 10, WATR);
    const int b = create_particle(-1, 12, 10, WOOD);
    create_particle(-1, 14, 10, OIL);
    ASSERT_TRUE(rebuild_particle_map());
    trust_type_bytes(true);
    EXPECT_EQ(changed_elements, 0u);

    // Water left by a change in place, wood by a removal; oil and the new fire's element
    // stay unchanged, so their bytes still name their particles.
    set_type(particles[a], WTRV);
    remove_particle(b);
    create_particle(-1, 16, 10, FIRE);
    EXPECT_EQ(changed_elements, (uint64_t{1} << WATR) | (uint64_t{1} << WOOD) | (uint64_t{1} << NONE));

    distrust_type_bytes();
    EXPECT_EQ(changed_elements, ~uint64_t{0});
    trust_type_bytes(false);
    EXPECT_EQ(changed_elements, ~uint64_t{0});
}

TEST_F(TypeBytesTest, NothingIsTrustedAfterARebuildThatMetAForeignType) {
    const int a = create_particle(-1, 10, 10, WATR);
    create_particle(-1, 20, 10, WATR);
    particles[a].type = 300;  // no element id: its map value would name another slot
    EXPECT_FALSE(rebuild_particle_map());
    trust_type_bytes(false);
    EXPECT_FALSE(all_type_bytes_trusted);
    EXPECT_FALSE(type_byte_trusted(1));
}

TEST_F(TypeBytesTest, NewParticlesAndRecordsElsewhereAreNotTrusted) {
    create_particle(-1, 10, 10, WATR);
    ASSERT_TRUE(rebuild_particle_map());
    trust_type_bytes(true);
    const int c = create_particle(-1, 30, 30, DUST);  // made during the pass
    EXPECT_FALSE(all_type_bytes_trusted);
    EXPECT_FALSE(type_byte_trusted(c));
    EXPECT_EQ(occupant_type(particle_map[30][30]), DUST);
    Particle outside{};
    set_type(outside, FIRE);  // a record that is not a slot is only assigned
    EXPECT_EQ(outside.type, FIRE);
}

}  // namespace
