#include "crt_random.h"

#include <cstdint>

namespace {

// The additive feedback generator r[i] = r[i-3] + r[i-31] (mod 2^32), its 34
// first words filled by 16807 multiplication modulo 2^31 - 1 from the seed,
// with the first 310 outputs thrown away and each result shifted right once.
constexpr int kLag = 31;
constexpr int kShortLag = 3;
constexpr int kDiscarded = 310;
constexpr int kWords = 34;

struct Generator {
    // Zero before the first srand: the game's globals draw before it seeds,
    // and they get the sequence of seed 1, as from a fresh C library.
    bool seeded;
    int next;  // index of the word r[i] to make next, modulo kWords
    uint32_t words[kWords];
};

Generator g_generator;

uint32_t Step(Generator* g) {
    int i = g->next;
    uint32_t value = g->words[(i + kWords - kLag) % kWords] + g->words[(i + kWords - kShortLag) % kWords];
    g->words[i] = value;
    g->next = (i + 1) % kWords;
    return value;
}

void Seed(Generator* g, unsigned int seed) {
    // The seed is taken as a signed word, and 0 would make every word 0.
    int64_t word = int32_t(seed == 0 ? 1u : seed);
    g->words[0] = uint32_t(word);
    for (int i = 1; i < kLag; ++i) {
        word = (16807 * word) % 2147483647;
        if (word < 0) word += 2147483647;
        g->words[i] = uint32_t(word);
    }
    for (int i = kLag; i < kWords; ++i) g->words[i] = g->words[i - kLag];
    g->next = 0;
    g->seeded = true;
    for (int i = 0; i < kDiscarded; ++i) Step(g);
}

}  // namespace

// Hidden from the program's dynamic symbols: the libraries it loads (the
// synthesizer, the sound server's client) keep the C library's generator for
// their own draws, and none of them can move the game's sequence.
extern "C" {

__attribute__((visibility("hidden"))) void srand(unsigned int seed) { Seed(&g_generator, seed); }

__attribute__((visibility("hidden"))) int rand(void) {
    if (!g_generator.seeded) Seed(&g_generator, 1);
    return int(Step(&g_generator) >> 1);
}
}
