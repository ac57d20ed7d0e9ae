#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/delegate.h"
#include "engine/core/event.h"

namespace game {

// What the developer menu's content offers to build rows with; the menu's content implements it.
// Each call appends one row and returns the builder, so calls chain.
class IDevMenuRowBuilder {
 public:
  virtual ~IDevMenuRowBuilder() = default;

  virtual IDevMenuRowBuilder& AddButtonWidget(const std::string& label, const std::string& text,
                                              engine::Delegate<void()> onClick) = 0;
  virtual IDevMenuRowBuilder& AddColorWidget(const std::string& label, const engine::Color& currentColor,
                                             engine::Delegate<void(const engine::Color&)> onChange) = 0;
  virtual IDevMenuRowBuilder& AddInputWidget(const std::string& label,
                                             engine::Delegate<void(const std::string&)> setValue) = 0;
  virtual IDevMenuRowBuilder& AddInputIntWidget(const std::string& label, engine::Delegate<void(int)> setValue) = 0;
  virtual IDevMenuRowBuilder& AddInputFloatWidget(const std::string& label, engine::Delegate<void(float)> setValue) = 0;
  virtual IDevMenuRowBuilder& AddSwitchWidget(const std::string& label, const std::vector<std::string>& items,
                                              int currentIndex,
                                              engine::Delegate<void(const std::string&)> onChange) = 0;
  virtual IDevMenuRowBuilder& AddTumblerWidget(const std::string& label, bool isOn,
                                               engine::Delegate<void(bool)> onChange) = 0;
  virtual IDevMenuRowBuilder& AddSeparator(const std::string& label) = 0;
  virtual IDevMenuRowBuilder& AddSlider(const std::string& label, float value, float minValue, float maxValue,
                                        engine::Delegate<void(float)> onChange) = 0;
};

// Rows that any part of the game adds to the developer menu of development builds, without knowing
// the menu (which sits above every other folder):
//   DevMenuRows::Add("Games service", [](IDevMenuRowBuilder& rows) {
//     rows.AddButtonWidget("Achievements", "SHOW", [] { ... });
//   });
// Each section is built under a separator of its title, after the game's own rows, in the order
// the sections were first added. A section's callbacks may outlive what they act on: bind them to
// an engine object (a Delegate of a component does nothing once it is destroyed) or look it up.
class DevMenuRows {
 public:
  using Section = std::function<void(IDevMenuRowBuilder&)>;

  // Adds a section, or replaces the one of the same title (it keeps its place).
  static void Add(const std::string& title, Section rows);
  static void Remove(const std::string& title);
  // Every section, each under a separator of its title.
  static void BuildInto(IDevMenuRowBuilder& builder);
  static std::size_t Count();

  // Raised after a section is added, replaced or removed, so a menu that is open can rebuild.
  static engine::Event<>& OnChanged();
};

}  // namespace game
