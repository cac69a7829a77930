// The stand-in layer's rand/srand against the C library's own, which they
// replace in every program that links the layer. They are called by the C
// library's names, as <cstdlib> declares them; the stand-in's own header,
// whose declarations lack the noexcept the library's own header gives,
// would have to come after it, which the layout's main-header
// rule does not allow.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using RandFunction = int (*)();
using SrandFunction = void (*)(unsigned int);

// The C library's generator is the one FluidSynth draws its dither from, so a
// test that seeds it would change how every song synthesised after it sounds.
// Each test here draws from a state of its own, and the library's own state
// is handed back as it was, position and all.
class CrtRandom : public testing::Test {
protected:
    void SetUp() override { libraryState_ = initstate(1, ownState_, sizeof ownState_); }
    void TearDown() override { setstate(libraryState_); }

private:
    // The size of the library's default state, so that it draws the same sequence.
    char ownState_[128] = {};
    char* libraryState_ = nullptr;
};

TEST_F(CrtRandom, FirstDrawAfterSeedOneIsTheGnuLibraryOne) {
    srand(1);
    EXPECT_EQ(rand(), 1804289383);
    EXPECT_EQ(rand(), 846930886);
}

// The C library's functions, found behind ours; on the GNU C library they must
// give the very sequence ours gives, so native runs don't change.
TEST_F(CrtRandom, EqualsTheCLibrarySequenceForManySeeds) {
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
