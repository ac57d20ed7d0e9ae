/*
 * Turns a project path into a repeatable 32-digit hex id and tests whether text has that shape,
 * without any shared state.
 */
#include "engine/assets/guid.h"

#include <cstdint>
#include <cstdio>

namespace engine {

namespace {
std::uint64_t Fnv1a(std::string_view s, std::uint64_t basis) {
  std::uint64_t h = basis;
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}
}  // namespace

std::string DeriveGuid(std::string_view projectPath) {
  // Two 64-bit hashes of the same path, each zero-padded to 16 digits, make 32 characters; the
  // last byte holds the terminator.
  char buffer[33];
  std::snprintf(buffer, sizeof buffer, "%016llx%016llx",
                static_cast<unsigned long long>(Fnv1a(projectPath, 0xcbf29ce484222325ULL)),
                static_cast<unsigned long long>(Fnv1a(projectPath, 0x84222325cbf29ce4ULL)));
  return buffer;
}

bool LooksLikeGuid(std::string_view text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

}  // namespace engine
