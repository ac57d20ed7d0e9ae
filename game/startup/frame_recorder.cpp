/*
 * Hooks the application's render event and, when a picture is due, captures the drawn frame once
 * and writes it as a PNG, a PPM or both. Until KeepLatest or RecordSequence sets a target, the
 * handler returns before the capture. Both targets share one captured image and one failure flag,
 * so a failed write of either stops both for the rest of the run.
 */
#include "game/startup/frame_recorder.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/platform_sdl/sdl_platform.h"
#include "engine/render/image.h"

namespace game {

namespace {
// Source pixels take four bytes and the file three, so the fourth is dropped. In an image 100
// wide, pixel (2, 1) is read from byte (1 * 100 + 2) * 4 = 408 and lands at byte 6 of its row.
bool WritePpm(const engine::Image& image, const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "P6\n" << image.width << ' ' << image.height << "\n255\n";
  std::string row(static_cast<std::size_t>(image.width) * 3, '\0');
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::size_t from = (static_cast<std::size_t>(y) * image.width + x) * 4;
      for (int c = 0; c < 3; ++c) row[static_cast<std::size_t>(x) * 3 + c] = static_cast<char>(image.pixels[from + c]);
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  return static_cast<bool>(out);
}

}  // namespace

FrameRecorder::FrameRecorder(engine::Application& a, engine::SdlPlatform& p) : app(a), platform(p) {
  app.Loop().OnRender += engine::Delegate<void()>::Bind<&FrameRecorder::Platform_OnRender>(this);
}

// The delegate holds a bare pointer to this object, so it must be unhooked here, while the
// application still exists.
FrameRecorder::~FrameRecorder() {
  app.Loop().OnRender -= engine::Delegate<void()>::Bind<&FrameRecorder::Platform_OnRender>(this);
}

void FrameRecorder::KeepLatest(std::filesystem::path file, float seconds) {
  latest = std::move(file);
  latestPart = latest;
  // "latest_frame.png" is written as "latest_frame.part.png" in the same folder, so the rename
  // never crosses file systems.
  latestPart.replace_filename(latest.stem().string() + ".part" + latest.extension().string());
  latestEvery = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<float>(seconds > 0 ? seconds : 1));
  nextLatest = std::chrono::steady_clock::now();
}

void FrameRecorder::RecordSequence(std::filesystem::path folder, int everyFrames, long long firstFrame) {
  sequence = std::move(folder);
  sequenceEvery = everyFrames > 0 ? everyFrames : 1;
  sequenceFirst = firstFrame;
  std::error_code ec;
  std::filesystem::create_directories(sequence, ec);
}

// Runs after the platform has drawn the frame and before it is shown.
void FrameRecorder::Platform_OnRender() {
  if (failed) return;
  const long long frame = app.GetScene().GetTime().FrameCount();
  const auto now = std::chrono::steady_clock::now();
  const bool keep = !latest.empty() && now >= nextLatest;
  // Counted from now rather than from the missed moment, so a slow stretch brings no burst of
  // writes.
  if (keep) nextLatest = now + latestEvery;
  // With first frame 10 and step 4 this takes frames 10, 14, 18. The test for a step above 0 comes
  // first and keeps the remainder from dividing by zero.
  const bool record = sequenceEvery > 0 && frame >= sequenceFirst && (frame - sequenceFirst) % sequenceEvery == 0;
  if (!keep && !record) return;
  platform.Capture(picture);
  bool ok = true;
  if (keep) {
    std::error_code ec;
    ok = png.Write(picture, latestPart);
    if (ok) std::filesystem::rename(latestPart, latest, ec);
    ok = ok && !ec;
  }
  if (record) {
    char name[32];
    // Numbered by pictures taken, not by frame, so the sequence has no gaps.
    std::snprintf(name, sizeof name, "frame_%05d.ppm", sequenceIndex++);
    // WritePpm stands before the && so that it runs even when the PNG failed.
    ok = WritePpm(picture, sequence / name) && ok;
  }
  if (!ok) {
    engine::Log::Error("cannot write the frame pictures (" + (keep ? latest.string() : sequence.string()) + ")");
    failed = true;
    return;
  }
  ++written;
}

}  // namespace game
