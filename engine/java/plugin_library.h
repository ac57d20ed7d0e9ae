#pragma once

namespace engine {

class DesktopHost;

// Plugin classes served in the process: they fill a desktop host with their classes and methods.
// The JVM host's Java classes forward their device work to the same methods, so a library serves
// both hosts. The desktop's library (engine/desktop) is one; a test may bring its own.
class PluginLibrary {
 public:
  virtual ~PluginLibrary() = default;
  // Adds every class and method to the host.
  virtual void Register(DesktopHost& host) = 0;
};

}  // namespace engine
