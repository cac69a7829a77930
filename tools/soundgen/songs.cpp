/*
 * Holds the soundtrack as data: scale tables, one-bar drum patterns and six functions that each
 * fill in one Song. A song names its bass and comp rhythms first, then lists its voices, its
 * one-bar motifs and the sections that string motif letters over a chord progression. Sections
 * share motifs and rhythms, so editing one string changes each place that uses it. Nothing is
 * played or turned into notes here; AllSongs hands the finished list to the caller.
 */
#include "songs.h"

namespace {

// General MIDI drum notes.
enum Drum {
    kKick = 36,
    kSideStick = 37,
    kSnare = 38,
    kClap = 39,
    kLowFloorTom = 41,
    kClosedHat = 42,
    kHighFloorTom = 43,
    kLowTom = 45,
    kOpenHat = 46,
    kLowMidTom = 47,
    kHighMidTom = 48,
    kHighTom = 50,
    kRide = 51,
    kTambourine = 54,
};

// General MIDI programs, counted from 0.
enum Program {
    // Charts that count from 1 show these one higher: kTrumpet is 56 here and 57 there.
    kRhodes = 4,
    kPercussiveOrgan = 17,
    kRockOrgan = 18,
    kOverdrivenGuitar = 29,
    kDistortionGuitar = 30,
    kFingerBass = 33,
    kPickBass = 34,
    kSynthBass1 = 38,
    kSynthBass2 = 39,
    kTremoloStrings = 44,
    kPizzicato = 45,
    kStrings = 48,
    kSlowStrings = 49,
    kTrumpet = 56,
    kTrombone = 57,
    kTuba = 58,
    kFrenchHorn = 60,
    kBrassSection = 61,
    kAltoSax = 65,
    kOboe = 68,
    kClarinet = 71,
    kSquareLead = 80,
    kSawLead = 81,
    kWarmPad = 89,
    kPolySynth = 90,
};

// Semitones above the tonic for the seven scale degrees, in rising order; degree 7 is the tonic
// again, 12 higher.
const std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
const std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};
// Differs from kMinor only in the sixth degree, 9 instead of 8. That puts the major third of a IV
// chord inside the scale: 9 - 5 = 4 semitones.
const std::array<int, 7> kDorian{0, 2, 3, 5, 7, 9, 10};

//                                  1   +   2   +   3   +   4   +
const DrumPattern kRockBeat{
    {kKick, "X.....x.X.x....."}, {kSnare, "....X.......X..."}, {kClosedHat, "X.x.x.x.X.x.x.x."}};
// The only snare hit is on beat 3 instead of beats 2 and 4, so the music feels half as fast at an
// unchanged bpm.
const DrumPattern kRockHalf{{kKick, "X.......X......."}, {kSnare, "........X......."}, {kRide, "x.x.x.x.x.x.x.x."}};
// The hat stops after step 6, then snare (8-11), high tom (12-13) and low tom (14-15) follow one
// another down into the next bar.
const DrumPattern kRockFill{{kKick, "X.......X......."},
                            {kSnare, "....X...XoXo...."},
                            {kHighMidTom, "............Xx.."},
                            {kLowTom, "..............XX"},
                            {kClosedHat, "x.x.x.x........."}};

// The closed hat leaves step 14 empty for the open one.
const DrumPattern kGroove{{kKick, "X.....X...X..o.."},
                          {kSnare, "....X..o....X.o."},
                          {kClosedHat, "x.x.x.x.x.x.x..."},
                          {kOpenHat, "..............x."},
                          {kTambourine, "....x.......x..."}};
const DrumPattern kGrooveLight{
    {kKick, "X.........X....."}, {kSideStick, "....x.......x..."}, {kClosedHat, "x.x.x.x.x.x.x.x."}};
// Kick and snare match kGroove through step 7, so the fill only breaks away in the second half of
// the bar.
const DrumPattern kGrooveFill{{kKick, "X.....X........."},
                              {kSnare, "....X..o..X.XoX."},
                              {kLowMidTom, "........X......."},
                              {kLowFloorTom, "..............XX"}};

const DrumPattern kFourOnFloor{{kKick, "X...X...X...X..."},
                               {kClap, "....X.......X..."},
                               {kClosedHat, "x.xxx.xxx.xxx.xx"},
                               {kOpenHat, "..x...x...x...x."}};
const DrumPattern kKickOnly{{kKick, "X...X...X...X..."}, {kClosedHat, "..x...x...x...x."}};
// The snare doubles its rate beat by beat, with 1, 2 and then 4 hits on beats 2, 3 and 4, while
// the kick keeps the pulse.
const DrumPattern kSynthFill{{kKick, "X...X...X...X..."}, {kSnare, "....X...X.X.XXXX"}, {kClap, "....X..........."}};

const DrumPattern kAnthem{{kKick, "X.......X..X...."},
                          {kSnare, "....X.......X..."},
                          {kRide, "x.x.x.x.x.x.x.x."},
                          {kLowFloorTom, "X..............."}};
// Snare accents sit on beats 1 and 3 and the floor tom on 2 and 4, the reverse of where kAnthem
// puts its snare.
const DrumPattern kMarch{{kKick, "X.......X......."}, {kSnare, "X.oo....X.oo..x."}, {kLowFloorTom, "....X.......X..."}};
const DrumPattern kAnthemFill{
    {kKick, "X.......X......."}, {kSnare, "....X.ooXoXoXXXX"}, {kLowFloorTom, "X..............X"}};

const DrumPattern kChase{{kKick, "X.X.X.X.X.X.X.X."}, {kSnare, "....X.......X..."}, {kClosedHat, "x.x.x.x.x.x.x.x."}};
const DrumPattern kChaseLight{{kKick, "X.......X.X....."}, {kClosedHat, "x.x.x.x.x.x.x.x."}};
// The snare goes from eighths to sixteenths at step 8 and stops at step 12, where the toms take
// over.
const DrumPattern kChaseFill{{kKick, "X.X.X.X.X.X.X.X."},
                             {kSnare, "X.X.X.X.XXXX...."},
                             {kHighTom, "............XX.."},
                             {kLowTom, "..............XX"}};

const DrumPattern kPursuit{{kKick, "X.....X...X....."},
                           {kSideStick, "....x.......x..."},
                           {kClosedHat, "xoxoxoxoxoxoxoxo"},
                           {kLowTom, "..........x..x.."}};
// Builds on kPursuit: the same hat, a real snare in place of the side stick, one more kick on step
// 14, and the tom figure kept on steps 10 and 13.
const DrumPattern kPursuitFull{{kKick, "X.....X...X...X."},
                               {kSnare, "....X.......X..."},
                               {kClosedHat, "xoxoxoxoxoxoxoxo"},
                               {kHighFloorTom, "..........x..x.."}};
const DrumPattern kPursuitFill{{kKick, "X.....X........."},
                               {kSnare, "....X...X.X.X..."},
                               {kHighTom, "............X..."},
                               {kLowTom, ".............X.."},
                               {kLowFloorTom, "..............XX"}};

// Each song: Intro, A, B, variations, and a last section ending on a chord
// that leads back into the intro, so the loop point sounds like a downbeat.

Song HeyNow() {
    // The A on step 14 aims at whichever chord comes next, so one string serves every bar of a
    // progression.
    const std::string bass = "R.R.R.R.R.R.R.A.";
    const std::string chug = "X.x.x.x.X.x.x.x.";
    const std::string ring = "X-------X-------";
    // The fields are filled by position, and neighbouring ints swap without a compile error. After
    // the voices and comp style come the lowest and highest melody pitch and the home degree: 62,
    // 86 and 7. Home 7 is the tonic an octave up, 57 + 12 = 69. The sections ending in 4 lift it
    // to degree 11, which is 57 + 12 + 7 = 76, a fifth higher.
    return {"heynow.mid",
            "Hey Now",
            150,
            57,
            kMajor,
            false,
            0,
            {kOverdrivenGuitar, 116, 64, 40},
            {kSawLead, 58, 90, 40},
            {kDistortionGuitar, 82, 40, 30},
            {kRockOrgan, 64, 88, 50},
            {kPickBass, 116, 64, 10},
            CompStyle::Power,
            62,
            86,
            7,
            {{'a', "0-2-4-----2-4-5-"},
             {'b', "4-2-0-----a-0---"},
             {'c', "0-2-4---7-5-4---"},
             {'d', "2-1-0-----------"},
             {'e', "4---4-5-4---2---"},
             {'f', "2-4-5-7---5-4-2-"},
             {'g', "4-----2-0-------"},
             {'h', "0---2---4---5-4-"},
             {'i', "5---4---2-----0-"}},
            {
                // progression, repeats, melody, harmony, bass, comp, pad, drums, fill[, lift]
                {"I I IV V", 1, "", Harmony::None, bass, ring, false, &kRockHalf, &kRockFill},
                {"I V vi IV", 2, "abac abad", Harmony::None, bass, chug, false, &kRockBeat, &kRockFill},
                {"IV I V vi", 2, "efef efeg", Harmony::None, bass, chug, true, &kRockBeat, &kRockFill, 4},
                {"I V vi IV", 2, "abac abad", Harmony::ThirdBelow, bass, chug, false, &kRockBeat, &kRockFill},
                {"vi IV I V vi IV V V", 1, "hihg hihd", Harmony::None, "R-------R---F-A-", ring, true, &kRockHalf,
                 &kRockFill},
                {"IV I V vi", 4, "efef efeg", Harmony::ThirdBelow, bass, chug, true, &kRockBeat, &kRockFill, 4},
                {"I IV V V", 1, "", Harmony::None, bass, ring, true, &kRockBeat, &kRockFill},
            }};
}

Song LetsRoll() {
    // The third on step 13 and the lead-in on step 14 form a short run into the next bar's chord.
    const std::string rolling = "R--O..R.F--R.TA.";
    // All four hits miss the beat (steps 2, 6, 10 and 13), which leaves the downbeat to the bass.
    const std::string stabs = "..x...x-..x..x..";
    // Swing 40 moves the off-beat eighth from tick 240 to tick 280 of a 480-tick quarter. IV7
    // stays within kDorian: its root is 62 + 5 = 67 and its third 62 + 9 = 71.
    return {
        "letsroll.mid",
        "Let's Roll",
        108,
        62,
        kDorian,
        true,
        40,
        {kAltoSax, 118, 70, 50},
        {kTrombone, 90, 44, 50},
        {kRhodes, 86, 40, 50},
        {kPercussiveOrgan, 60, 90, 40},
        {kFingerBass, 104, 64, 10},
        CompStyle::Block,
        60,
        84,
        7,
        {{'a', "..4-2-0-2---a-0-"},
         {'b', "..4-2-0-4-5-4---"},
         {'c', "7---5-4-2-4-----"},
         {'d', "2-0-a-0---------"},
         {'e', "0-2-4-----4-5-7-"},
         {'f', "5---4-2-0-------"},
         {'g', "4-4-2-4-5---4-2-"}},
        {
            {"i7 IV7", 2, "", Harmony::None, rolling, stabs, false, &kGrooveLight, &kGrooveFill},
            {"i7 IV7", 4, "abab abcd", Harmony::None, rolling, stabs, false, &kGroove, &kGrooveFill},
            {"III VII IV i7 III VII v7 v7", 1, "efef egfd", Harmony::None, rolling, stabs, true, &kGroove,
             &kGrooveFill},
            {"i7 IV7", 4, "abab abcd", Harmony::OctaveBelow, rolling, stabs, true, &kGroove, &kGrooveFill},
            {"i7 IV7", 4, "", Harmony::None, "R--O..R.F--O.FA.", "x-..x-..x-x-..x.", true, &kGrooveLight, &kGrooveFill},
            {"III VII IV i7 III VII v7 v7", 1, "efef egfd", Harmony::OctaveBelow, rolling, stabs, true, &kGroove,
             &kGrooveFill},
            {"i7 IV7", 4, "abab abcd", Harmony::None, rolling, stabs, false, &kGroove, &kGrooveFill},
            {"v7 v7 IV7 IV7", 1, "", Harmony::None, rolling, stabs, true, &kGroove, &kGrooveFill},
        }};
}

Song Synthesizer() {
    const std::string octaves = "R.O.R.O.R.O.R.O.";
    const std::string arp = "xxxxxxxxxxxxxxxx";
    // The section with two nullptrs has neither drums nor fill, leaving pad, arpeggio and half-bar
    // bass notes as a break. Lift 2 raises the home from 65 to 68, a minor third. In the last
    // section '_' silences every second bar, thinning the tune out before the loop.
    return {
        "synthesizer.mid",
        "Synthesizer",
        120,
        53,
        kMinor,
        true,
        0,
        {kSquareLead, 82, 64, 50},
        {kSawLead, 60, 84, 60},
        {kPolySynth, 56, 44, 60},
        {kWarmPad, 60, 64, 80},
        {kSynthBass1, 88, 64, 10},
        CompStyle::Arp,
        60,
        84,
        7,
        {{'a', "4-.4-.5-4-2-0---"},
         {'b', "2-.2-.4-2-0-a---"},
         {'c', "4-.4-.7-5-4-2-4-"},
         {'d', "2-1-0-----------"},
         {'e', "7-----5-4---2---"},
         {'f', "4-5-7---5-4-2---"},
         {'g', "0-----------2-4-"}},
        {
            {"i VImaj7 III VII", 1, "", Harmony::None, octaves, arp, true, &kKickOnly, &kSynthFill},
            {"i VImaj7 III VII", 2, "abac abad", Harmony::None, octaves, arp, true, &kFourOnFloor, &kSynthFill},
            {"VI VII i i iv VI VII VII", 1, "efef efeg", Harmony::None, octaves, arp, true, &kFourOnFloor, &kSynthFill,
             2},
            {"i VImaj7 III VII", 1, "", Harmony::None, "R-------R-------", arp, true, nullptr, nullptr},
            {"i VImaj7 III VII", 2, "abac abad", Harmony::ThirdBelow, octaves, arp, true, &kFourOnFloor, &kSynthFill},
            {"VI VII i i iv VI VII VII", 2, "efef efeg", Harmony::ThirdBelow, octaves, arp, true, &kFourOnFloor,
             &kSynthFill, 2},
            {"i VImaj7 III VII", 1, "a_b_", Harmony::None, octaves, arp, true, &kKickOnly, &kSynthFill},
        }};
}

Song Triumph() {
    const std::string bass = "R-------F---R-A-";
    const std::string fanfare = "X-----x-X---x-x-";
    // bVI and bVII lower the major scale's roots by a semitone, to 58 + 8 = 66 and 58 + 10 = 68,
    // so the bass notes climb in whole tones to the tonic at 70. The closing progression still
    // fills four bars: three whole ones, then Vsus4 and V for two beats each, the suspended 70
    // falling to the third at 69.
    return {
        "triumph.mid",
        "Triumph",
        96,
        58,
        kMajor,
        false,
        0,
        {kTrumpet, 118, 64, 60},
        {kFrenchHorn, 100, 44, 60},
        {kBrassSection, 74, 84, 60},
        {kStrings, 86, 64, 80},
        {kTuba, 96, 64, 30},
        CompStyle::Block,
        62,
        86,
        7,
        {{'a', "0-----2-4---7---"},
         {'b', "5-----4-2---0---"},
         {'c', "4-----5-7---9---"},
         {'d', "7-----------...."},
         {'e', "7---5---4-----2-"},
         {'f', "4---2---0-------"},
         {'g', "0-----a-0-2-4---"}},
        {
            {"I IV I V", 1, "", Harmony::None, bass, fanfare, true, &kMarch, &kAnthemFill},
            {"I iii IV V", 2, "abac abad", Harmony::None, bass, fanfare, true, &kAnthem, &kAnthemFill},
            {"IV V iii vi ii V I I", 1, "efeg efed", Harmony::None, bass, fanfare, true, &kAnthem, &kAnthemFill},
            {"I iii IV V", 2, "abac abad", Harmony::ThirdBelow, bass, fanfare, true, &kAnthem, &kAnthemFill},
            {"bVI bVII I I", 2, "cd cd", Harmony::ThirdBelow, "R-R-R-R-R-R-R-A-", "X-x-x-x-X-x-x-x-", true, &kMarch,
             &kAnthemFill},
            {"IV V iii vi ii V I I", 1, "efeg efed", Harmony::ThirdBelow, bass, fanfare, true, &kAnthem, &kAnthemFill},
            {"IV V I Vsus4:2 V:2", 1, "", Harmony::None, bass, fanfare, true, &kMarch, &kAnthemFill},
        }};
}

Song AmazonianKiller() {
    // A root on every sixteenth, about 87 ms apart at 172 bpm, with no lead-in note, so the chord
    // changes arrive unprepared.
    const std::string gallop = "RRRRRRRRRRRRRRRR";
    const std::string chug = "XxxxXxxxXxxxXxxx";
    // bII has its root one semitone above the tonic, 53 against 52. In the motifs, '.' between
    // equal digits gives short separate notes where '-' would hold the first one.
    return {
        "amazoniankiller.mid",
        "Amazonian Killer",
        172,
        52,
        kMinor,
        true,
        0,
        {kSawLead, 80, 64, 40},
        {kDistortionGuitar, 58, 90, 30},
        {kDistortionGuitar, 54, 38, 20},
        {kTremoloStrings, 56, 64, 60},
        {kSynthBass2, 84, 64, 10},
        CompStyle::Power,
        60,
        84,
        7,
        {{'a', "0.0.2.0.4-2-1-0-"},
         {'b', "0.0.2.0.a-b-c---"},
         {'c', "4.4.5.4.7-5-4-2-"},
         {'d', "0-----a-0-------"},
         {'e', "7-6-5-4-5-4-3-2-"},
         {'f', "0-----------2-4-"},
         {'g', "4---3---2---a---"}},
        {
            {"i VI VII i", 1, "", Harmony::None, gallop, "X-------X-------", false, &kChaseLight, &kChaseFill},
            {"i VI VII i", 2, "abac abad", Harmony::None, gallop, chug, false, &kChase, &kChaseFill},
            {"i bII i bII iv V i V", 1, "efef efeg", Harmony::None, gallop, chug, true, &kChase, &kChaseFill},
            {"i VI VII i", 2, "abac abad", Harmony::OctaveBelow, gallop, chug, false, &kChase, &kChaseFill},
            {"i bII i bII", 2, "", Harmony::None, "R.R.R.R.R.R.R.R.", "X-------X---X---", true, &kChaseLight,
             &kChaseFill},
            {"i bII i bII iv V i V", 2, "efef efeg", Harmony::OctaveBelow, gallop, chug, true, &kChase, &kChaseFill},
            {"i VI VII i", 2, "abac abad", Harmony::None, gallop, chug, false, &kChase, &kChaseFill},
            {"iv iv V V", 1, "", Harmony::None, gallop, chug, true, &kChase, &kChaseFill},
        }};
}

Song RunawayHereHeComes() {
    const std::string pulse = "R.RR.RR.R.RR.RA.";
    const std::string pizz = "x.x.x.x.x.x.x.x.";
    // Home is degree 4 here, 60 + 7 = 67, because degree 7 on this tonic would start phrases at
    // 72. Uppercase V asks for a major third, 71, although kMinor itself has 70. The melody must
    // count out to the bars: four chords played twice make eight, and "g_g_ gfd_" has eight names,
    // counting '_' but not the space.
    return {
        "runawayherehecomes.mid",
        "Runaway, Here He Comes",
        138,
        60,
        kMinor,
        true,
        0,
        {kOboe, 116, 64, 50},
        {kClarinet, 94, 44, 50},
        {kPizzicato, 100, 84, 40},
        {kSlowStrings, 84, 64, 80},
        {kSynthBass2, 84, 64, 10},
        CompStyle::Arp,
        60,
        84,
        4,
        {{'a', "0.0.0.a.0---2-1-"},
         {'b', "2-1-0-a-0-------"},
         {'c', "4.4.4.3.4---5-4-"},
         {'d', "0-----------...."},
         {'e', "7---6-5-4---2---"},
         {'f', "4-5-4-2-1-2-0---"},
         {'g', "0-a-0-1-2-3-4---"}},
        {
            {"i i VI VI", 1, "", Harmony::None, pulse, pizz, true, &kPursuit, &kPursuitFill},
            {"i i VI VI iv iv V V", 1, "abac abad", Harmony::None, pulse, pizz, true, &kPursuit, &kPursuitFill},
            {"VI VII i i VI VII V V", 1, "efeg efed", Harmony::None, pulse, pizz, true, &kPursuitFull, &kPursuitFill},
            {"i i VI VI iv iv V V", 1, "abac abad", Harmony::ThirdBelow, pulse, pizz, true, &kPursuitFull,
             &kPursuitFill},
            {"i iv iio V", 2, "g_g_ gfd_", Harmony::None, "R-------R-------", pizz, true, &kPursuit, &kPursuitFill},
            {"VI VII i i VI VII V V", 2, "efeg efed", Harmony::OctaveBelow, pulse, pizz, true, &kPursuitFull,
             &kPursuitFill},
            {"i i VI VI iv iv V V", 1, "abac abad", Harmony::ThirdBelow, pulse, pizz, true, &kPursuitFull,
             &kPursuitFill},
            {"iv iv V V", 1, "", Harmony::None, pulse, pizz, true, &kPursuit, &kPursuitFill},
        }};
}

}  // namespace

// The songs are built on the first call, and later calls return the same list. Sections keep
// pointers to the drum patterns, not copies, so a pattern must stay at namespace scope: one
// declared inside a song function would be gone once that function returned.
const std::vector<Song>& AllSongs() {
    static const std::vector<Song> songs{HeyNow(),  LetsRoll(),        Synthesizer(),
                                         Triumph(), AmazonianKiller(), RunawayHereHeComes()};
    return songs;
}
