#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Flags of the form --name or --name VALUE (also --name=VALUE). Unknown flags are errors.
class CommandLine {
 public:
  explicit CommandLine(std::string program, std::string summary = {});

  void AddFlag(const std::string& name, const std::string& help);
  void AddOption(const std::string& name, const std::string& valueName, const std::string& help);
  // An option that may be given any number of times (--set A=1 --set B=2); Values() has them all.
  void AddRepeatedOption(const std::string& name, const std::string& valueName, const std::string& help);

  // False on bad input; Error() says what was wrong.
  bool Parse(int argc, const char* const* argv);
  bool Parse(const std::vector<std::string>& args);

  bool Has(std::string_view name) const;
  std::optional<std::string> Value(std::string_view name) const;
  // Every value of an option, in the order given (the last one alone for a plain option).
  std::vector<std::string> Values(std::string_view name) const;
  // The option's value as an integer or float; nullopt when absent; Error() set when malformed.
  std::optional<long long> IntValue(std::string_view name);
  std::optional<double> FloatValue(std::string_view name);

  const std::string& Error() const { return error_; }
  std::string Help() const;

 private:
  struct Spec {
    std::string name;
    std::string valueName;  // empty for a flag
    std::string help;
    bool repeated = false;
  };
  const Spec* Find(std::string_view name) const;

  std::string program_;
  std::string summary_;
  std::vector<Spec> specs_;
  std::map<std::string, std::string, std::less<>> values_;
  std::map<std::string, std::vector<std::string>, std::less<>> repeated_;
  std::string error_;
};

}  // namespace engine
