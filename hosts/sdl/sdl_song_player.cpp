#include "sdl_song_player.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "file_bytes.h"
#include "host.h"
#include "text_fields.h"

namespace {

constexpr int kDrumBank = 128;
// A soundfont file's ceiling: the largest General MIDI soundfonts Debian
// packages are under 300 MB.
constexpr uint64_t kLargestSoundFont = 1ull << 30;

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

// The notes file the soundfont subset is written with: bank, program, key and
// velocity, four whole numbers a line, one space apart. A line that is not
// that makes the whole list unknown (empty), as a missing list is.
std::set<MidiNote> ReadNotes(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadWholeFile(path, 16u << 20, &bytes, &why)) return {};
    const std::string text(bytes.begin(), bytes.end());
    std::set<MidiNote> notes;
    for (size_t start = 0; start < text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // The bank is MIDI's 14-bit one; the others are 7-bit.
        const long long highest[] = {16383, 127, 127, 127};
        long long fields[4] = {};
        size_t at = 0;
        for (int i = 0; i < 4; ++i) {
            size_t space = i < 3 ? line.find(' ', at) : line.size();
            if (space == std::string::npos ||
                !ParseInteger(line.substr(at, space - at), false, 10, 0, highest[i], &fields[i]))
                return {};
            at = space + 1;
        }
        notes.insert({int(fields[0]), int(fields[1]), int(fields[2]), int(fields[3])});
    }
    return notes;
}

// Said where a song would be synthesised but can't be.
const char* const kNoSoundFont =
    ", and there is no soundfont to synthesise it on (no General MIDI soundfont in /usr/share/sounds/sf2)";

// FluidSynth opens a soundfont by name, where a FIFO would block and a device
// never end: the checked opener looks at it first.
bool IsSoundFontFile(const std::string& path, std::string* why) {
    DataFile file;
    if (!file.Open(path, kLargestSoundFont, why)) return false;
    uint8_t header[12];
    size_t got = 0;
    if (!file.ReadAt(0, header, sizeof header, &got, why)) return false;
    if (got < sizeof header || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "sfbk", 4) != 0) {
        *why = "it is not a soundfont";
        return false;
    }
    return true;
}

// FluidSynth reads a soundfont through these, from the checked opener's
// descriptor: the file it reads is the regular file within its bound that was
// looked at, whatever takes its name meanwhile.
struct SoundFontReading {
    DataFile file;
    uint64_t at = 0;
};

void* OpenSoundFont(const char* path) {
    auto reading = std::make_unique<SoundFontReading>();
    std::string why;
    if (!reading->file.Open(path, kLargestSoundFont, &why)) return nullptr;
    return reading.release();
}

int ReadSoundFont(void* into, fluid_long_long_t count, void* handle) {
    auto* reading = static_cast<SoundFontReading*>(handle);
    size_t got = 0;
    std::string why;
    if (count < 0 || !reading->file.ReadAt(reading->at, static_cast<uint8_t*>(into), size_t(count), &got, &why) ||
        got != size_t(count))
        return FLUID_FAILED;
    reading->at += got;
    return FLUID_OK;
}

int SeekSoundFont(void* handle, fluid_long_long_t offset, int origin) {
    auto* reading = static_cast<SoundFontReading*>(handle);
    long long size = static_cast<long long>(reading->file.Size());
    long long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? static_cast<long long>(reading->at) : size;
    if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) return FLUID_FAILED;
    if (base + offset < 0 || base + offset > size) return FLUID_FAILED;
    reading->at = uint64_t(base + offset);
    return FLUID_OK;
}

fluid_long_long_t TellSoundFont(void* handle) { return fluid_long_long_t(static_cast<SoundFontReading*>(handle)->at); }

int CloseSoundFont(void* handle) {
    delete static_cast<SoundFontReading*>(handle);
    return FLUID_OK;
}

}  // namespace

SongPlayer::~SongPlayer() { Close(); }

bool SongPlayer::Open(const SoundFontChoice& choice, std::string* why) {
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate_, &format, &outputChannels_) == 0) {
        *why = "the mixer is not open";
        return false;
    }
    if (format != AUDIO_S16SYS || outputChannels_ < 2) {
        *why = "songs need 16-bit output on two channels or more";
        return false;
    }
    std::vector<std::string> fonts;
    std::string refused;
    for (const std::string& font : SplitPaths(choice.fonts)) {
        std::string problem;
        if (IsSoundFontFile(font, &problem))
            fonts.push_back(font);
        else
            refused += (refused.empty() ? "" : ", ") + ShownName(font) + ": " + problem;
    }
    // The game's renderings play without a soundfont; anything else needs one.
    if (fonts.empty() && !choice.rendered) {
        *why = choice.fonts.empty() ? "no soundfont given" : "no soundfont among " + refused;
        return false;
    }
    if (!refused.empty() && !fonts.empty()) host::ReportProblem("a soundfont is passed over (" + refused + ")");
    choice_ = choice;
    // The renderings were made on the data's own soundfont: when it is there,
    // they play only if it is the one they name.
    struct stat font {};
    renderedOnFont_ =
        choice.rendered && !choice.notesFile.empty() && !fonts.empty() && stat(fonts.front().c_str(), &font) == 0;
    renderedFontBytes_ = renderedOnFont_ ? uint64_t(font.st_size) : 0;
    fonts_ = std::move(fonts);
    open_ = true;
    Mix_HookMusic(&SongPlayer::Render, this);
    return true;
}

// Made on the game's thread before the loader starts, and used by the
// mixer's only once the loader says the soundfonts are in. The list of the
// notes a part of a soundfont holds is read here too: when every song plays
// from its rendering, nothing needs it.
bool SongPlayer::StartSynthesizer(std::string* why) {
    if (synth_ != nullptr) return true;
    if (!choice_.notesFile.empty()) {
        notesHeld_ = ReadNotes(choice_.notesFile);
        // A part of a soundfont without its list of notes can't be trusted with any song.
        std::string problem;
        if (notesHeld_.empty() && IsSoundFontFile(choice_.wholeFont, &problem)) fonts_ = {choice_.wholeFont};
    }
    settings_ = NewSongSynthesizerSettings(rate_);
    if (settings_ == nullptr) {
        *why = "FluidSynth could not make its settings";
        return false;
    }
    synth_ = new_fluid_synth(settings_);
    if (synth_ == nullptr) {
        delete_fluid_settings(settings_);
        settings_ = nullptr;
        *why = "FluidSynth could not start a synthesizer";
        return false;
    }
    // Tried before FluidSynth's own loader, which opens the file by name.
    fluid_sfloader_t* loader = new_fluid_defsfloader(settings_);
    if (loader != nullptr) {
        fluid_sfloader_set_callbacks(loader, &OpenSoundFont, &ReadSoundFont, &SeekSoundFont, &TellSoundFont,
                                     &CloseSoundFont);
        fluid_synth_add_sfloader(synth_, loader);
    }
    fluid_synth_set_gain(synth_, float(GainFor(255)));
    sequencer_ = std::make_unique<MidiSequencer>(synth_, rate_);
    // The soundfont takes a while to read, and the game need not wait for
    // it: the songs asked for meanwhile start once it is in.
    {
        std::lock_guard<std::mutex> lock(loadLock_);
        loading_ = true;
    }
    loader_ = std::thread(&SongPlayer::LoadSoundFonts, this, fonts_);
    return true;
}

void SongPlayer::LoadSoundFonts(const std::vector<std::string>& fonts) {
    std::string refused;
    for (const std::string& font : fonts) {
        // Looked at again: it may have been changed since the player opened.
        std::string problem;
        int id = IsSoundFontFile(font, &problem) ? fluid_synth_sfload(synth_, font.c_str(), 1) : FLUID_FAILED;
        if (id == FLUID_FAILED)
            refused += (refused.empty() ? "" : ", ") + ShownName(font) + (problem.empty() ? "" : " (" + problem + ")");
        else
            soundFontId_ = id;
    }
    if (!refused.empty()) host::ReportProblem("the soundfont " + refused + " could not be loaded");
    if (soundFontId_ < 0) host::ReportProblem("the songs will not play: no soundfont loaded");
    LoadWhatSongsNeed();
}

// Everything that reads from a soundfont holds the synthesizer for as long
// as it reads, and a render would wait for it: the music pauses meanwhile.
void SongPlayer::LoadWhatSongsNeed() {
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
int SongPlayer::LoadWholeSoundFont() {
    std::string problem;
    int id = IsSoundFontFile(choice_.wholeFont, &problem) ? fluid_synth_sfload(synth_, choice_.wholeFont.c_str(), 1)
                                                          : FLUID_FAILED;
    if (id == FLUID_FAILED)
        host::ReportProblem("the soundfont " + ShownName(choice_.wholeFont) + " could not be loaded" +
                            (problem.empty() ? "" : " (" + problem + ")"));
    return id == FLUID_FAILED ? -1 : id;
}

// Read now, so that no render waits for an instrument, and kept when a
// restart's reset lets go of them for a moment. A part of a soundfont lacks
// the presets no song plays, the reset's own among them: those are passed over.
void SongPlayer::PinPresets(int soundFont, const std::set<std::pair<int, int>>& presets) {
    fluid_sfont_t* font = fluid_synth_get_sfont_by_id(synth_, soundFont);
    for (const auto& preset : presets)
        if (font != nullptr && fluid_sfont_get_preset(font, preset.first, preset.second) != nullptr)
            fluid_synth_pin_preset(synth_, soundFont, preset.first, preset.second);
}

void SongPlayer::Close() {
    if (!open_) return;
    if (loader_.joinable()) loader_.join();
    // Waits for a render under way, which the sequencer keeps short.
    Mix_HookMusic(nullptr, nullptr);
    ReportSilencedSong();
    sequencer_.reset();
    playingRendering_.reset();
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
    fonts_.clear();
    synthesizedAfterDamage_.clear();
    renderedOnFont_ = false;
    choice_ = SoundFontChoice();
    wholeFontWanted_ = wholeFontLoaded_ = loading_ = false;
    soundFontsLoaded_ = false;
    open_ = false;
}

// The game's own song, unchanged, on the soundfont it was rendered on (or on
// any, when that one is not there), plays its rendering; the song's events
// come with it, for the synthesizer to go on with should the rendering turn
// out damaged. Null when there is no rendering to play: one that is there but
// can't be used is named, and the song is then synthesised, at the cost the
// renderings are made to save.
std::shared_ptr<const LoadedSong> SongPlayer::PrepareRendering(const std::string& path,
                                                               const std::vector<uint8_t>& bytes, std::string* why) {
    std::string renderingPath = RenderingPathFor(path);
    if (access(renderingPath.c_str(), F_OK) != 0) return nullptr;
    auto song = std::make_shared<LoadedSong>();
    song->path = path;
    if (!ParseMidiBytes(bytes, &song->midi, why)) return nullptr;
    auto rendering = std::make_shared<SongRendering>();
    std::string problem;
    std::string source = renderedOnFont_ ? RenderingSource(bytes, renderedFontBytes_) : RenderingSongSource(bytes);
    if (!rendering->Open(renderingPath, source, rate_, &problem)) {
        if (fonts_.empty()) {
            *why = "its rendering " + ShownName(renderingPath) + " is not played (" + problem + ")" + kNoSoundFont;
            return nullptr;
        }
        host::ReportProblem("the rendering " + ShownName(renderingPath) + " is not played (" + problem +
                            "): the song is synthesised");
        return nullptr;
    }
    song->rendering = std::move(rendering);
    return song;
}

std::shared_ptr<const LoadedSong> SongPlayer::Prepare(const std::string& path, const std::vector<uint8_t>& bytes,
                                                      std::string* why) {
    if (!open_) {
        *why = "no soundfont is loaded";
        return nullptr;
    }
    if (choice_.rendered) {
        why->clear();
        if (std::shared_ptr<const LoadedSong> song = PrepareRendering(path, bytes, why)) return song;
        if (!why->empty()) return nullptr;
    }
    auto song = std::make_shared<LoadedSong>();
    song->path = path;
    if (!ParseMidiBytes(bytes, &song->midi, why)) return nullptr;
    if (!PrepareSynthesis(*song, why)) return nullptr;
    return song;
}

// The synthesizer started, and the song's instruments on their way to it.
bool SongPlayer::PrepareSynthesis(const LoadedSong& song, std::string* why) {
    if (fonts_.empty()) {
        *why = std::string("it can't be synthesised") + kNoSoundFont;
        return false;
    }
    if (!StartSynthesizer(why)) return false;
    std::set<MidiNote> notes = NotesStruck(song.midi);
    std::set<std::pair<int, int>> presets = PresetsOf(notes);
    bool lacksNotes =
        !notesHeld_.empty() && !std::includes(notesHeld_.begin(), notesHeld_.end(), notes.begin(), notes.end());
    bool startLoader = false;
    {
        std::lock_guard<std::mutex> lock(loadLock_);
        songPresets_.insert(presets.begin(), presets.end());
        presetsToPin_.insert(presets.begin(), presets.end());
        if (lacksNotes && !choice_.wholeFont.empty() && !wholeFontWanted_) {
            wholeFontWanted_ = true;
            host::ReportProblem("the song " + ShownName(song.path) + " plays notes the game's own soundfont lacks: " +
                                ShownName(choice_.wholeFont) + " is loaded as well");
        }
        // A loader at work takes these on before it ends; an idle one starts anew.
        startLoader = !loading_;
        loading_ = true;
    }
    if (startLoader) {
        if (loader_.joinable()) loader_.join();
        soundFontsLoaded_ = false;
        loader_ = std::thread(&SongPlayer::LoadWhatSongsNeed, this);
    }
    return true;
}

void SongPlayer::Play(std::shared_ptr<const LoadedSong> song, int volume) {
    if (!open_ || song == nullptr) return;
    ReportSilencedSong();
    // A rendering found damaged gives way to the synthesizer from the song's
    // next start on; its report has named it.
    if (song->rendering && song->rendering->Damaged() && synthesizedAfterDamage_.insert(song.get()).second) {
        std::string why;
        if (!PrepareSynthesis(*song, &why) && !fonts_.empty())
            host::ReportProblem("the song " + ShownName(song->path) + " " + why + ": it stays silent");
    }
    Request request = asked_;
    request.song = std::move(song);
    request.volume = volume;
    ++request.serial;
    Ask(request);
}

void SongPlayer::SetVolume(int volume) {
    if (!open_) return;
    Request request = asked_;
    request.volume = volume;
    Ask(request);
}

void SongPlayer::Stop() {
    if (!open_) return;
    Request request = asked_;
    request.song.reset();
    ++request.serial;
    Ask(request);
}

void SongPlayer::Ask(const Request& request) {
    ReportSilencedSong();
    asked_ = request;
    std::lock_guard<std::mutex> lock(requestLock_);
    request_ = request;
}

void SongPlayer::ReportSilencedSong() {
    Silenced silenced;
    {
        std::lock_guard<std::mutex> lock(silencedLock_);
        silenced = std::move(silenced_);
        silenced_ = Silenced();
    }
    if (!silenced.song) return;
    if (silenced.song->rendering && silenced.song->rendering->Damaged())
        host::ReportProblem("the rendering " + ShownName(RenderingPathFor(silenced.song->path)) + " is damaged (" +
                            silenced.why + "): " +
                            (fonts_.empty() ? "there is no soundfont to synthesise the song on, it stays silent"
                                            : "the song is synthesised from its next start"));
    else
        host::ReportProblem("the song " + ShownName(silenced.song->path) + " " + silenced.why + ": it stays silent");
}

void SongPlayer::Render(void* self, Uint8* stream, int bytes) {
    auto* player = static_cast<SongPlayer*>(self);
    Request request;
    {
        std::lock_guard<std::mutex> lock(player->requestLock_);
        request = player->request_;
    }
    // The mixer hands over silence; the song goes onto its first two channels.
    auto* frames = reinterpret_cast<int16_t*>(stream);
    int count = bytes / int(sizeof(int16_t)) / player->outputChannels_;
    if (request.song && request.song->rendering && !request.song->rendering->Damaged())
        player->RenderRendering(request, frames, count);
    else
        player->RenderSynthesized(request, frames, count);
}

void SongPlayer::RenderRendering(const Request& request, int16_t* frames, int count) {
    if (request.serial != doneSerial_) {
        playingRendering_ = request.song->rendering;
        playingRendering_->Restart();
        doneSerial_ = request.serial;
    }
    if (!playingRendering_) return;
    if (!playingRendering_->Render(frames, count, outputChannels_, request.volume)) {
        std::lock_guard<std::mutex> lock(silencedLock_);
        silenced_ = {request.song, playingRendering_->Damage()};
        playingRendering_.reset();
        silentUntilNextStart_ = true;
    }
}

void SongPlayer::RenderSynthesized(const Request& request, int16_t* frames, int count) {
    playingRendering_.reset();
    // Until the soundfont is in, requests wait and the music stays silent.
    if (!soundFontsLoaded_) return;
    MidiSequencer& sequencer = *sequencer_;
    if (request.serial != doneSerial_) {
        silentUntilNextStart_ = false;
        if (request.song)
            sequencer.Start(request.song);
        else
            sequencer.Stop();
        doneSerial_ = request.serial;
    }
    if (request.volume != doneVolume_) {
        fluid_synth_set_gain(synth_, float(GainFor(request.volume)));
        doneVolume_ = request.volume;
    }
    if (silentUntilNextStart_) return;
    sequencer.Render(frames, count, outputChannels_);
    if (std::shared_ptr<const LoadedSong> song = sequencer.TakeSongWithoutProgress()) {
        std::lock_guard<std::mutex> lock(silencedLock_);
        silenced_ = {std::move(song), "ends as soon as it starts"};
    }
}
