/*
 * Keeps titled sections in one shared list and replays them, in list order, into whatever row
 * builder is passed in. Add and Remove change the list first and raise the change event
 * afterwards, so a listener that calls BuildInto from the event already sees the new contents.
 */
#include "game/util/dev_menu_rows.h"

#include <algorithm>
#include <utility>

#include "game/util/class_state.h"

namespace game {

namespace {

struct DevMenuSection {
  std::string title;
  DevMenuRows::Section rows;
};

ClassValue<std::vector<DevMenuSection>>& Sections() {
  static ClassValue<std::vector<DevMenuSection>> sections;
  return sections;
}

ClassEvent<>& Changed() {
  static ClassEvent<> changed;
  return changed;
}

}  // namespace

void DevMenuRows::Add(const std::string& title, Section rows) {
  std::vector<DevMenuSection>& sections = Sections().Get();
  auto it = std::find_if(sections.begin(), sections.end(), [&](const DevMenuSection& s) { return s.title == title; });
  if (it != sections.end()) {
    it->rows = std::move(rows);
  } else {
    sections.push_back({title, std::move(rows)});
  }
  Changed().Raise();
}

void DevMenuRows::Remove(const std::string& title) {
  // An unknown title erases nothing and raises nothing, so a listener does not rebuild for no
  // change.
  if (std::erase_if(Sections().Get(), [&](const DevMenuSection& s) { return s.title == title; }) > 0) Changed().Raise();
}

void DevMenuRows::BuildInto(IDevMenuRowBuilder& builder) {
  // A copy: a section may add or remove sections while it builds.
  const std::vector<DevMenuSection> sections = Sections().Get();
  for (const DevMenuSection& s : sections) {
    builder.AddSeparator(s.title);
    // Calling an empty std::function throws, so a section added without one shows just its
    // separator.
    if (s.rows) s.rows(builder);
  }
}

std::size_t DevMenuRows::Count() { return Sections()->size(); }

engine::Event<>& DevMenuRows::OnChanged() { return Changed(); }

}  // namespace game
