// The stand-in layer's rand/srand against the C library's own, which they
// replace in every program that links the layer.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "crt_random.h"

namespace {

using RandFunction = int (*)();
using SrandFunction = void (*)(unsigned int);

TEST(CrtRandom, FirstDrawAfterSeedOneIsTheGnuLibraryOne) {
    srand(1);
    EXPECT_EQ(rand(), 1804289383);
    EXPECT_EQ(rand(), 846930886);
}

// The C library's functions, found behind ours; on the GNU C library they must
// give the very sequence ours gives, so native runs don't change.
TEST(CrtRandom, EqualsTheCLibrarySequenceForManySeeds) {
    auto libraryRand = reinterpret_cast<RandFunction>(dlsym(RTLD_NEXT, "rand"));
    auto librarySrand = reinterpret_cast<SrandFunction>(dlsym(RTLD_NEXT, "srand"));
    ASSERT_NE(libraryRand, nullptr);
    ASSERT_NE(librarySrand, nullptr);
    ASSERT_NE(reinterpret_cast<void*>(libraryRand), reinterpret_cast<void*>(&rand));
    for (unsigned int seed : {0u, 1u, 2u, 1000u, 11600u, 123456789u, 2147483647u, 2147483648u, 4294967295u}) {
        SCOPED_TRACE(seed);
        srand(seed);
        librarySrand(seed);
        for (int draw = 0; draw < 100000; ++draw) {
            int ours = rand();
            int theirs = libraryRand();
            if (ours != theirs) {
                ADD_FAILURE() << "draw " << draw << ": ours " << ours << ", the C library's " << theirs;
                break;
            }
        }
    }
}

}  // namespace
