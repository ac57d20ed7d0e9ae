/*
 * Runs an outside checker program on one level file, reads its standard error through a pipe and
 * turns the lines it recognises into problems with a field and a line. Run spawns the child, reads
 * until the pipe closes, collects the exit status, then hands each line to ParseLine. A failure to
 * run is returned as a problem too, so an empty result means the checker exited with 0 and named
 * nothing.
 */
#include "game/devmenu/level_check_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.h"
#include "engine/serialize/json_lines.h"

extern char** environ;

namespace game {

namespace {

// The JSON path of the object named `name` in a template's tree ("" for the root), or none.
std::optional<std::string> NodePath(const nlohmann::json& node, const std::string& name, const std::string& at) {
  // Depth first, parent before children: if a name occurs twice, the first in that order wins. The
  // second child of the root's first child gives "/children/0/children/1".
  if (!node.is_object()) return std::nullopt;
  if (auto n = node.find("name"); n != node.end() && n->is_string() && n->get<std::string>() == name) return at;
  auto children = node.find("children");
  if (children == node.end() || !children->is_array()) return std::nullopt;
  for (std::size_t i = 0; i < children->size(); ++i)
    if (auto found = NodePath((*children)[i], name, at + "/children/" + std::to_string(i))) return found;
  return std::nullopt;
}

}  // namespace

std::optional<engine::ContentProblem> LevelCheckProcess::ParseLine(std::string_view line, const std::string& file,
                                                                   std::string_view text) {
  constexpr std::string_view kPrefix = "level error: ";
  if (!line.starts_with(kPrefix)) return std::nullopt;
  line.remove_prefix(kPrefix.size());
  // "<file>: <object>: <rule>: <message>"; the file as the checker names it is ours.
  const auto afterFile = line.find(": ");
  if (afterFile == std::string_view::npos) return std::nullopt;
  // From "level error: L.prefab: Pile2: connected: far" this leaves "Pile2: connected: far", which
  // becomes the message, with "Pile2" as the object to look up.
  std::string_view rest = line.substr(afterFile + 2);
  engine::ContentProblem p;
  p.file = file;
  p.message = std::string(rest);
  const auto afterObject = rest.find(": ");
  if (afterObject != std::string_view::npos) {
    const std::string object(rest.substr(0, afterObject));
    // Parses without exceptions: broken text gives a discarded value, and the problem is still
    // reported, with an empty field.
    const nlohmann::json tree = nlohmann::json::parse(text, nullptr, false);
    const std::optional<std::string> at = tree.is_discarded() ? std::nullopt : NodePath(tree, object, "");
    p.field = at.value_or("");
    p.line = engine::JsonLineOf(text, at ? *at + "/name" : "");
  }
  return p;
}

std::vector<engine::ContentProblem> LevelCheckProcess::Run(const std::filesystem::path& checker,
                                                           const std::filesystem::path& content,
                                                           const std::string& levelFile) {
  const std::filesystem::path file = content / levelFile;
  const auto fail = [&](std::string why) {
    return std::vector<engine::ContentProblem>{{file.string(), 0, "", "the level check did not run: " + why}};
  };
  std::string resource = engine::AssetDatabase::ResourcePathOf(levelFile);
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the child; the copy made on its standard error stays
  // open, as dup2 clears that flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = checker.string(), root = content.string();
  // The pointers lead into these three strings, which must live until the spawn returns.
  char* argv[] = {program.data(), root.data(), resource.data(), nullptr};
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // posix_spawn returns the error number instead of setting errno.
  if (spawned != 0) {
    ::close(fds[0]);
    return fail(program + ": " + std::strerror(spawned));
  }
  std::string output;
  char buffer[4096];
  // The end of the pipe shows only once every write end is closed, which is why the parent closed
  // its own first. Reading comes before waitpid, because a child blocked on a full pipe would
  // never exit.
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Exit codes 0 and 1 are taken as the checker's answers; a signal or another code is reported as
  // a failed run.
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 1))
    return fail(program + " ended badly: " + output.substr(0, 500));
  const std::string text = engine::ReadFileText(file).value_or("");
  std::vector<engine::ContentProblem> problems;
  std::size_t begin = 0;
  while (begin < output.size()) {
    // For a last line without a newline find gives npos, which min turns into the end of the
    // output.
    const std::size_t end = std::min(output.find('\n', begin), output.size());
    if (auto p = ParseLine(std::string_view(output).substr(begin, end - begin), file.string(), text))
      problems.push_back(std::move(*p));
    begin = end + 1;
  }
  if (WEXITSTATUS(status) == 1 && problems.empty()) return fail(program + " found problems it did not name: " + output);
  return problems;
}

}  // namespace game
