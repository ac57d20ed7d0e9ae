/*
 * Turns the JSON text of a sound into a checked SoundDescription. The Describe functions tie JSON
 * keys to members and give the limits of single values; ReadSoundDescription reads through them
 * and then tests what one field's range cannot express, such as the duration in seconds or a
 * track's instrument name. Scopes opened around a test add to the path that the error reports.
 */
#include "tools/synth/sound_description.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/serialize/content_error.h"
#include "engine/serialize/read_context.h"
#include "engine/serialize/type_builder.h"

namespace tools {

// The quoted names are the keys in the content, so renaming one breaks existing descriptions even
// if the member keeps its name.
void Instrument::Describe(engine::TypeBuilder<Instrument>& t) {
  t.Field("wave", &Instrument::wave);
  // At 0 or 1 a square wave would stay at one level for its whole period and give no tone.
  t.Field("pulseWidth", &Instrument::pulseWidth).Range(0.05, 0.95);
  t.Field("fmRatio", &Instrument::fmRatio).Range(0, 16);
  t.Field("fmIndex", &Instrument::fmIndex).Range(0, 20);
  t.Field("fmDecay", &Instrument::fmDecay).Range(0, 10);
  t.Field("attack", &Instrument::attack).Range(0, 10);
  t.Field("decay", &Instrument::decay).Range(0, 10);
  t.Field("sustain", &Instrument::sustain).Range(0, 1);
  t.Field("release", &Instrument::release).Range(0, 10);
  t.Field("lowpass", &Instrument::lowpass).Range(0, 20000);
  t.Field("lowpassEnd", &Instrument::lowpassEnd).Range(0, 20000);
  // 48 semitones are four octaves, a factor of 16 in frequency.
  t.Field("slide", &Instrument::slide).Range(-48, 48);
  t.Field("vibratoRate", &Instrument::vibratoRate).Range(0, 40);
  t.Field("vibratoDepth", &Instrument::vibratoDepth).Range(0, 12);
  t.Field("detune", &Instrument::detune).Range(-100, 100);
  t.Field("gain", &Instrument::gain).Range(0, 4);
}

void Track::Describe(engine::TypeBuilder<Track>& t) {
  t.Field("instrument", &Track::instrument);
  t.Field("pattern", &Track::pattern);
  // Kept above 0, since steps without length would put the whole pattern on one beat.
  t.Field("step", &Track::step).Range(1.0 / 64, 64);
  t.Field("at", &Track::at).Range(0, 100000);
  t.Field("repeat", &Track::repeat).Range(1, 1000);
  t.Field("transpose", &Track::transpose).Range(-48, 48);
  t.Field("gain", &Track::gain).Range(0, 4);
}

void Echo::Describe(engine::TypeBuilder<Echo>& t) {
  t.Field("delay", &Echo::delay).Range(0, 5);
  // Below 1 so that the echo dies away; at 0.95 it takes about 90 repeats to fall to 1 %.
  t.Field("feedback", &Echo::feedback).Range(0, 0.95);
  t.Field("mix", &Echo::mix).Range(0, 1);
}

void SoundDescription::Describe(engine::TypeBuilder<SoundDescription>& t) {
  // The lower limit also keeps Seconds from dividing by zero.
  t.Field("tempo", &SoundDescription::tempo).Range(1, 1000);
  t.Field("length", &SoundDescription::length).Range(0, 100000);
  t.Field("gain", &SoundDescription::gain).Range(0, 4);
  t.Field("loop", &SoundDescription::loop);
  t.Field("sampleRate", &SoundDescription::sampleRate).Range(8000, 96000);
  t.Field("transpositions", &SoundDescription::transpositions);
  t.Field("echo", &SoundDescription::echo);
  t.Field("instruments", &SoundDescription::instruments);
  t.Field("tracks", &SoundDescription::tracks);
}

// Rounded, not cut off, because the product may land just under a whole number: one beat at tempo
// 90 and 44100 Hz must give 29400 samples, not 29399.
long long SoundDescription::SampleCount() const { return std::llround(Seconds() * sampleRate); }

SoundDescription ReadSoundDescription(const std::string& text, const std::string& file) {
  // With exceptions turned off, bad JSON comes back as a discarded value and is reported with the
  // file's name.
  const engine::json j = engine::json::parse(text, nullptr, false);
  if (j.is_discarded()) throw engine::ContentError(file, "", "not valid JSON");
  SoundDescription d;
  engine::ReadContext context(file);
  engine::FieldTraits<SoundDescription>::Read(j, d, context);
  // Needed because the field's range admits 0. In this form the test would also refuse a NaN.
  if (!(d.length > 0)) {
    engine::ReadContext::Scope scope(context, "length");
    context.Fail("a sound needs a length above 0 (beats)");
  }
  // Depends on length and tempo together: at tempo 120, 240 beats last exactly 120 s and pass,
  // while 300 last 150 s and fail.
  if (d.Seconds() > SoundDescription::MaxSeconds) {
    engine::ReadContext::Scope scope(context, "length");
    context.Fail(fmt::format("{} beats at tempo {} last {:.0f} s, longer than a sound may be ({} s)", d.length, d.tempo,
                             d.Seconds(), SoundDescription::MaxSeconds));
  }
  {
    engine::ReadContext::Scope scope(context, "transpositions");
    if (d.transpositions.size() > SoundDescription::MaxTranspositions)
      context.Fail(fmt::format("at most {} transpositions", SoundDescription::MaxTranspositions));
    for (std::size_t i = 0; i < d.transpositions.size(); ++i) {
      engine::ReadContext::Scope entry(context, i);
      if (std::abs(d.transpositions[i]) > SoundDescription::MaxTransposition)
        context.Fail(fmt::format("{} is not a transposition: -{} to {} semitones", d.transpositions[i],
                                 SoundDescription::MaxTransposition, SoundDescription::MaxTransposition));
    }
  }
  for (std::size_t i = 0; i < d.tracks.size(); ++i) {
    // An empty name is refused as well, unless an instrument has that key.
    if (d.instruments.count(d.tracks[i].instrument)) continue;
    engine::ReadContext::Scope tracks(context, "tracks");
    engine::ReadContext::Scope track(context, i);
    engine::ReadContext::Scope field(context, "instrument");
    context.Fail("no instrument \"" + d.tracks[i].instrument + "\" in \"instruments\"");
  }
  return d;
}

}  // namespace tools
