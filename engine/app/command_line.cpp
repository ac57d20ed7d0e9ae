/*
 * Registered option specs drive both the parsing and the help text. Parse checks each argument
 * against them and fills two maps of strings: the latest value of every name given, and the full
 * list for repeated options. Numbers are converted only when IntValue or FloatValue asks, so a
 * malformed number passes Parse and shows up in Error() later. Options must be added before Parse,
 * which refuses names it cannot find.
 */
#include "engine/app/command_line.h"

#include <cerrno>
#include <cstdlib>

namespace engine {

CommandLine::CommandLine(std::string program, std::string summary)
    : program_(std::move(program)), summary_(std::move(summary)) {
  AddFlag("help", "show this help and exit");
}

void CommandLine::AddFlag(const std::string& name, const std::string& help) { specs_.push_back({name, "", help}); }

void CommandLine::AddOption(const std::string& name, const std::string& valueName, const std::string& help) {
  specs_.push_back({name, valueName, help});
}

void CommandLine::AddRepeatedOption(const std::string& name, const std::string& valueName, const std::string& help) {
  specs_.push_back({name, valueName, help, true});
}

const CommandLine::Spec* CommandLine::Find(std::string_view name) const {
  for (const Spec& s : specs_)
    if (s.name == name) return &s;
  return nullptr;
}

bool CommandLine::Parse(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return Parse(args);
}

// Results of an earlier parse are dropped first. On failure it stops at the offending argument,
// and the values read before it stay in the maps.
bool CommandLine::Parse(const std::vector<std::string>& args) {
  values_.clear();
  repeated_.clear();
  error_.clear();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!a.starts_with("--") || a.size() == 2) {
      error_ = "unexpected argument \"" + a + "\"";
      return false;
    }
    std::string name = a.substr(2);
    std::optional<std::string> inlineValue;
    // Only the first '=' splits, so --set=A=1 gives the name "set" and the value "A=1".
    if (auto eq = name.find('='); eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const Spec* spec = Find(name);
    if (!spec) {
      error_ = "unknown option --" + name;
      return false;
    }
    if (spec->valueName.empty()) {
      if (inlineValue) {
        error_ = "--" + name + " takes no value";
        return false;
      }
      // The empty string marks the flag as present: Has() is then true and Value() returns ""
      // instead of nullopt.
      values_[name] = "";
      continue;
    }
    if (inlineValue) {
      values_[name] = *inlineValue;
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, even one starting with "--"; the
      // increment keeps the loop from reading it again as an option.
      values_[name] = args[++i];
    } else {
      error_ = "--" + name + " needs a value (" + spec->valueName + ")";
      return false;
    }
    if (spec->repeated) repeated_[name].push_back(values_[name]);
  }
  return true;
}

bool CommandLine::Has(std::string_view name) const { return values_.find(name) != values_.end(); }

std::optional<std::string> CommandLine::Value(std::string_view name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> CommandLine::Values(std::string_view name) const {
  if (auto it = repeated_.find(name); it != repeated_.end()) return it->second;
  if (auto v = Value(name)) return {*v};
  return {};
}

// Both an absent and a malformed value give nullopt; only Error() tells them apart.
std::optional<long long> CommandLine::IntValue(std::string_view name) {
  auto v = Value(name);
  if (!v) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long long x = std::strtoll(v->c_str(), &end, 10);
  // The empty check is needed because strtoll then stops at the terminator, as it does after a
  // good number. "12x" stops at 'x' and is refused; errno, zeroed beforehand, catches values
  // beyond long long.
  if (v->empty() || *end != '\0' || errno == ERANGE) {
    error_ = "--" + std::string(name) + " expects an integer, got \"" + *v + "\"";
    return std::nullopt;
  }
  return x;
}

std::optional<double> CommandLine::FloatValue(std::string_view name) {
  auto v = Value(name);
  if (!v) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double x = std::strtod(v->c_str(), &end);
  if (v->empty() || *end != '\0' || errno == ERANGE) {
    error_ = "--" + std::string(name) + " expects a number, got \"" + *v + "\"";
    return std::nullopt;
  }
  return x;
}

std::string CommandLine::Help() const {
  std::string out = "usage: " + program_ + " [options]\n";
  if (!summary_.empty()) out += summary_ + "\n";
  out += "\noptions:\n";
  for (const Spec& s : specs_) {
    std::string left = "  --" + s.name + (s.valueName.empty() ? "" : " " + s.valueName);
    // Help texts line up at column 26: "  --help" is 8 characters and gets 18 spaces. A longer
    // left part gets two spaces instead, so it never runs into its help.
    if (left.size() < 26)
      left.resize(26, ' ');
    else
      left += "  ";
    out += left + s.help + "\n";
  }
  return out;
}

}  // namespace engine
