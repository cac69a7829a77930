#include "sdl_midi.h"

#include <algorithm>
#include <climits>
#include <set>
#include <sstream>
#include <utility>

#include "file_bytes.h"
#include "host.h"
#include "text_fields.h"

namespace {

// SDL2_mixer's own MIDI music gives a full volume a FluidSynth gain of 1.2,
// six times the synth's default, which clips a full arrangement; 0.3 leaves
// a whole band with headroom over the effects.
constexpr double kFullVolumeGain = 0.3;
// FluidSynth renders and runs its timers in blocks of this many frames.
constexpr int kBlockFrames = 64;
// The game's songs send at most 35 events at once; thousands in one block
// come only from a file made to stall the mixer, and wait for later blocks.
// At this many a block, a storm of notes still renders well within the
// mixer's buffer.
constexpr int kEventsPerBlock = 64;
// The tempo a song has until its first tempo event: 120 quarters a minute.
constexpr uint32_t kDefaultTempo = 500000;

constexpr int kDrumBank = 128;

double GainFor(int volume) { return kFullVolumeGain * std::clamp(volume, 0, 255) / 255.0; }

std::vector<std::string> SplitPaths(const std::string& paths) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= paths.size()) {
        size_t end = paths.find_first_of(":;", start);
        if (end == std::string::npos) end = paths.size();
        if (end > start) parts.push_back(paths.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The banks and programs a song plays notes with, and the first program of
// each kind, which a reset gives every channel.
std::set<std::pair<int, int>> PresetsOf(const std::set<MidiNote>& notes) {
    std::set<std::pair<int, int>> presets{{0, 0}, {kDrumBank, 0}};
    for (const MidiNote& note : notes) presets.insert({note.bank, note.program});
    return presets;
}

// The notes file the soundfont subset is written with: four numbers a line.
std::set<MidiNote> ReadNotes(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string why;
    std::set<MidiNote> notes;
    if (!ReadWholeFile(path, 16u << 20, &bytes, &why)) return notes;
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    MidiNote note{};
    while (lines >> note.bank >> note.program >> note.key >> note.velocity) notes.insert(note);
    return notes;
}

}  // namespace

void MidiSequencer::Start(std::shared_ptr<const LoadedSong> song) {
    fluid_synth_all_sounds_off(synth_, -1);
    fluid_synth_system_reset(synth_);
    song_ = std::move(song);
    framesSinceStart_ = 0;
    rewindDue_ = true;
}

void MidiSequencer::Stop() {
    song_.reset();
    fluid_synth_all_sounds_off(synth_, -1);
}

std::shared_ptr<const LoadedSong> MidiSequencer::TakeSongWithoutProgress() { return std::move(withoutProgress_); }

void MidiSequencer::Render(int16_t* frames, int count, int channels) {
    for (int done = 0; done < count && song_;) {
        int block = std::min(kBlockFrames, count - done);
        int16_t* at = frames + long(done) * channels;
        fluid_synth_write_s16(synth_, block, at, 0, channels, at, 1, channels);
        // FluidSynth's file player runs at the start of each block on the
        // time written so far, and what it sends is heard from the next
        // block on; keeping that order keeps its timing.
        auto msec = static_cast<unsigned int>(static_cast<long>(1000.0 * double(framesSinceStart_) / sampleRate_));
        framesSinceStart_ += block;
        done += block;
        Tick(msec);
    }
}

void MidiSequencer::Tick(unsigned int msec) {
    eventBudget_ = kEventsPerBlock;
    bool rewind = rewindDue_;
    rewindDue_ = false;
    for (;;) {
        if (rewind) Rewind(msec);
        currentMsec_ = msec;
        // Clamped where a tempo made to overflow the count would go past the
        // longest song the check lets through.
        double ticks = startTicks_ + double(currentMsec_ - startMsec_) / double(msecPerTick_) + 0.5;
        currentTicks_ = static_cast<int>(std::min(ticks, double(INT_MAX)));
        bool playing = false;
        const auto& tracks = song_->midi.tracks;
        for (size_t track = 0; track < tracks.size(); ++track) {
            if (next_[track] >= tracks[track].size()) continue;
            playing = true;
            SendDue(track, currentTicks_);
        }
        if (playing) return;
        // A song that is over as soon as it began would start again in every
        // block: it is stopped instead, and stays silent.
        if (framesSinceStart_ - framesAtRewind_ <= kBlockFrames) {
            withoutProgress_ = std::move(song_);
            fluid_synth_all_sounds_off(synth_, -1);
            return;
        }
        // At its end the song starts over at once, from a reset synthesizer,
        // as FluidSynth's looping player does.
        fluid_synth_system_reset(synth_);
        rewind = true;
    }
}

void MidiSequencer::Rewind(unsigned int msec) {
    next_.fill(0);
    currentTicks_ = 0;
    currentMsec_ = msec;
    SetTempo(kDefaultTempo);
    framesAtRewind_ = framesSinceStart_;
}

void MidiSequencer::SendDue(size_t track, int ticks) {
    const std::vector<MidiEvent>& events = song_->midi.tracks[track];
    while (next_[track] < events.size()) {
        const MidiEvent& event = events[next_[track]];
        if (event.tick > static_cast<unsigned int>(ticks) || eventBudget_ == 0) return;
        --eventBudget_;
        ++next_[track];
        Send(event);
    }
}

void MidiSequencer::Send(const MidiEvent& event) {
    int channel = event.status & 0x0F;
    switch (event.kind) {
        case MidiEvent::Channel:
            switch (event.status & 0xF0) {
                case 0x80: fluid_synth_noteoff(synth_, channel, event.data1); break;
                case 0x90: fluid_synth_noteon(synth_, channel, event.data1, event.data2); break;
                case 0xA0: fluid_synth_key_pressure(synth_, channel, event.data1, event.data2); break;
                case 0xB0: fluid_synth_cc(synth_, channel, event.data1, event.data2); break;
                case 0xC0: fluid_synth_program_change(synth_, channel, event.data1); break;
                case 0xD0: fluid_synth_channel_pressure(synth_, channel, event.data1); break;
                default: fluid_synth_pitch_bend(synth_, channel, event.data2 << 7 | event.data1); break;
            }
            break;
        case MidiEvent::SystemExclusive:
            fluid_synth_sysex(synth_, reinterpret_cast<const char*>(song_->midi.systemExclusive.data() + event.value),
                              int(event.length), nullptr, nullptr, nullptr, 0);
            break;
        case MidiEvent::Tempo: SetTempo(event.value); break;
        case MidiEvent::Marker: break;
    }
}

// The file player's own arithmetic, in single precision, so that a song
// keeps the very ticks it always had.
void MidiSequencer::SetTempo(uint32_t microsecondsPerQuarter) {
    msecPerTick_ = float(microsecondsPerQuarter) / float(song_->midi.ticksPerQuarter) / 1000.0f;
    startMsec_ = currentMsec_;
    startTicks_ = currentTicks_;
}

MidiSongPlayer::~MidiSongPlayer() { Close(); }

bool MidiSongPlayer::Open(const SoundFontChoice& choice, std::string* why) {
    const std::string& soundFonts = choice.fonts;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) {
        *why = "the mixer is not open";
        return false;
    }
    if (format != AUDIO_S16SYS || channels < 2) {
        *why = "songs need 16-bit output on two channels or more";
        return false;
    }
    // A song with more notes at once than the synthesizer has voices would
    // have FluidSynth write a line for every note it drops; the reports
    // that matter are the sound layer's own.
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_ERR, nullptr, nullptr);
    settings_ = new_fluid_settings();
    if (settings_ == nullptr) {
        *why = "FluidSynth could not make its settings";
        return false;
    }
    fluid_settings_setnum(settings_, "synth.sample-rate", rate);
    // Only the instruments the songs select are read into memory, not the
    // whole General MIDI set.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    synth_ = new_fluid_synth(settings_);
    if (synth_ == nullptr) {
        *why = "FluidSynth could not start a synthesizer";
        Close();
        return false;
    }
    std::vector<std::string> fonts;
    for (const std::string& font : SplitPaths(soundFonts))
        if (fluid_is_soundfont(font.c_str())) fonts.push_back(font);
    if (fonts.empty()) {
        *why = soundFonts.empty() ? "no soundfont given" : "no soundfont among " + ShownName(soundFonts);
        Close();
        return false;
    }
    if (!choice.notesFile.empty()) {
        notesHeld_ = ReadNotes(choice.notesFile);
        wholeFont_ = choice.wholeFont;
        // A part of a soundfont without its list of notes can't be trusted with any song.
        if (notesHeld_.empty() && fluid_is_soundfont(wholeFont_.c_str())) fonts = {wholeFont_};
    }
    fluid_synth_set_gain(synth_, float(GainFor(255)));
    outputChannels_ = channels;
    sequencer_ = std::make_unique<MidiSequencer>(synth_, rate);
    Mix_HookMusic(&MidiSongPlayer::Render, this);
    // The soundfont takes a while to read, and the first title slide need
    // not wait for it: the songs asked for meanwhile start once it is in.
    loading_ = true;
    loader_ = std::thread(&MidiSongPlayer::LoadSoundFonts, this, std::move(fonts));
    return true;
}

void MidiSongPlayer::LoadSoundFonts(std::vector<std::string> fonts) {
    std::string refused;
    for (const std::string& font : fonts) {
        int id = fluid_synth_sfload(synth_, font.c_str(), 1);
        if (id == FLUID_FAILED)
            refused += (refused.empty() ? "" : ", ") + font;
        else
            soundFontId_ = id;
    }
    if (!refused.empty()) host::ReportProblem("the soundfont " + refused + " could not be loaded");
    if (soundFontId_ < 0) host::ReportProblem("the songs will not play: no soundfont loaded");
    LoadWhatSongsNeed();
}

// Everything that reads from a soundfont holds the synthesizer for as long
// as it reads, and a render would wait for it: the music pauses meanwhile.
void MidiSongPlayer::LoadWhatSongsNeed() {
    for (;;) {
        std::set<std::pair<int, int>> presets;
        bool loadWhole = false;
        {
            std::lock_guard<std::mutex> lock(loadLock_);
            if (wholeFontWanted_ && !wholeFontLoaded_) {
                wholeFontLoaded_ = true;
                loadWhole = true;
                presets = songPresets_;
            } else if (presetsToPin_.empty()) {
                loading_ = false;
                break;
            } else {
                presets.swap(presetsToPin_);
            }
        }
        if (loadWhole) {
            int id = LoadWholeSoundFont();
            if (id >= 0) soundFontId_ = id;
        }
        if (soundFontId_ >= 0) PinPresets(soundFontId_, presets);
    }
    soundFontsLoaded_ = soundFontId_ >= 0;
}

// Loaded over the part, it gives every preset from then on.
int MidiSongPlayer::LoadWholeSoundFont() {
    int id = fluid_synth_sfload(synth_, wholeFont_.c_str(), 1);
    if (id == FLUID_FAILED) host::ReportProblem("the soundfont " + wholeFont_ + " could not be loaded");
    return id == FLUID_FAILED ? -1 : id;
}

// Read now, so that no render waits for an instrument, and kept when a
// restart's reset lets go of them for a moment. A part of a soundfont lacks
// the presets no song plays, the reset's own among them: those are passed over.
void MidiSongPlayer::PinPresets(int soundFont, const std::set<std::pair<int, int>>& presets) {
    fluid_sfont_t* font = fluid_synth_get_sfont_by_id(synth_, soundFont);
    for (const auto& preset : presets)
        if (font != nullptr && fluid_sfont_get_preset(font, preset.first, preset.second) != nullptr)
            fluid_synth_pin_preset(synth_, soundFont, preset.first, preset.second);
}

void MidiSongPlayer::Close() {
    if (loader_.joinable()) loader_.join();
    // Waits for a render under way, which the sequencer keeps short.
    if (sequencer_) Mix_HookMusic(nullptr, nullptr);
    ReportSongWithoutProgress();
    sequencer_.reset();
    request_ = Request();
    asked_ = Request();
    doneSerial_ = 0;
    doneVolume_ = -1;
    if (synth_ != nullptr) delete_fluid_synth(synth_);
    if (settings_ != nullptr) delete_fluid_settings(settings_);
    synth_ = nullptr;
    settings_ = nullptr;
    soundFontId_ = -1;
    presetsToPin_.clear();
    songPresets_.clear();
    notesHeld_.clear();
    wholeFont_.clear();
    wholeFontWanted_ = wholeFontLoaded_ = loading_ = false;
    soundFontsLoaded_ = false;
}

std::shared_ptr<const LoadedSong> MidiSongPlayer::Prepare(const std::string& path, const std::vector<uint8_t>& bytes,
                                                          std::string* why) {
    auto song = std::make_shared<LoadedSong>();
    song->path = path;
    if (!ParseMidiBytes(bytes, &song->midi, why)) return nullptr;
    std::set<MidiNote> notes = NotesStruck(song->midi);
    std::set<std::pair<int, int>> presets = PresetsOf(notes);
    bool lacksNotes = !notesHeld_.empty() && !std::includes(notesHeld_.begin(), notesHeld_.end(), notes.begin(),
                                                            notes.end());
    bool startLoader = false;
    {
        std::lock_guard<std::mutex> lock(loadLock_);
        songPresets_.insert(presets.begin(), presets.end());
        presetsToPin_.insert(presets.begin(), presets.end());
        if (lacksNotes && !wholeFont_.empty() && !wholeFontWanted_) {
            wholeFontWanted_ = true;
            host::ReportProblem("the song " + ShownName(path) + " plays notes the game's own soundfont lacks: " +
                                ShownName(wholeFont_) +
                                " is loaded as well");
        }
        // A loader at work takes these on before it ends; an idle one starts anew.
        startLoader = !loading_;
        loading_ = true;
    }
    if (startLoader) {
        if (loader_.joinable()) loader_.join();
        soundFontsLoaded_ = false;
        loader_ = std::thread(&MidiSongPlayer::LoadWhatSongsNeed, this);
    }
    return song;
}

void MidiSongPlayer::Play(std::shared_ptr<const LoadedSong> song, int volume) {
    if (synth_ == nullptr || song == nullptr) return;
    Request request = asked_;
    request.song = std::move(song);
    request.volume = volume;
    ++request.serial;
    Ask(request);
}

void MidiSongPlayer::SetVolume(int volume) {
    if (synth_ == nullptr) return;
    Request request = asked_;
    request.volume = volume;
    Ask(request);
}

void MidiSongPlayer::Stop() {
    if (synth_ == nullptr) return;
    Request request = asked_;
    request.song.reset();
    ++request.serial;
    Ask(request);
}

void MidiSongPlayer::Ask(const Request& request) {
    ReportSongWithoutProgress();
    asked_ = request;
    std::lock_guard<std::mutex> lock(requestLock_);
    request_ = request;
}

void MidiSongPlayer::ReportSongWithoutProgress() {
    std::shared_ptr<const LoadedSong> song;
    {
        std::lock_guard<std::mutex> lock(noProgressLock_);
        song = std::move(noProgress_);
    }
    if (song) host::ReportProblem("the song " + ShownName(song->path) + " ends as soon as it starts: it stays silent");
}

void MidiSongPlayer::Render(void* self, Uint8* stream, int bytes) {
    auto* player = static_cast<MidiSongPlayer*>(self);
    // Until the soundfont is in, requests wait and the music stays silent.
    if (!player->soundFontsLoaded_) return;
    Request request;
    {
        std::lock_guard<std::mutex> lock(player->requestLock_);
        request = player->request_;
    }
    MidiSequencer& sequencer = *player->sequencer_;
    if (request.serial != player->doneSerial_) {
        if (request.song)
            sequencer.Start(request.song);
        else
            sequencer.Stop();
        player->doneSerial_ = request.serial;
    }
    if (request.volume != player->doneVolume_) {
        fluid_synth_set_gain(player->synth_, float(GainFor(request.volume)));
        player->doneVolume_ = request.volume;
    }
    // The mixer hands over silence; the song goes onto its first two channels.
    int frames = bytes / int(sizeof(int16_t)) / player->outputChannels_;
    sequencer.Render(reinterpret_cast<int16_t*>(stream), frames, player->outputChannels_);
    if (std::shared_ptr<const LoadedSong> song = sequencer.TakeSongWithoutProgress()) {
        std::lock_guard<std::mutex> lock(player->noProgressLock_);
        player->noProgress_ = std::move(song);
    }
}
