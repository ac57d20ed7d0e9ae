// Replay files (`ingot --replay`): reading never throws, and a replay that reads writes out again
// to one that reads the same.
#include "fuzz/fuzz_support.h"
#include "game/startup/replay_file.h"

namespace {

struct Setup {
  Setup() { fuzz::QuietLog(); }
  engine::test::TempDir dir;
};

// Compares member by member, so a field added to the replay format must be added here too, or its
// loss in writing would go unnoticed.
bool Same(const game::ReplayFile& a, const game::ReplayFile& b) {
  return a.seed == b.seed && a.level == b.level && a.autoplay == b.autoplay && a.prefs == b.prefs &&
         a.end.frame == b.end.frame && a.end.level == b.end.level && a.end.playerBase == b.end.playerBase &&
         a.end.enemyBase == b.end.enemyBase && a.end.scores == b.end.scores && a.end.hash == b.end.hash &&
         a.input.screen == b.input.screen && a.input.dpi == b.input.dpi && a.input.frameDelta == b.input.frameDelta &&
         a.input.frames == b.input.frames && a.input.events == b.input.events && a.input.resizes == b.input.resizes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One temporary directory serves all runs, so every input uses the same two file names.
  static Setup setup;
  const auto file = setup.dir.Write("in.replay", std::string(fuzz::Text(data, size)));
  std::string why;
  const auto read = game::ReplayFile::Read(file, &why);
  if (!read) {
    // A refused file is a normal outcome, but its message must begin with the file's path.
    fuzz::Require(why.starts_with(file.string()));
    return 0;
  }
  const auto again = setup.dir.Path() / "out.replay";
  fuzz::Require(read->Write(again, &why));
  const auto reread = game::ReplayFile::Read(again, &why);
  // The two parsed replays are compared, not the file bytes, so the input may be laid out
  // differently from what Write produces.
  fuzz::Require(reread && Same(*read, *reread));
  return 0;
}
