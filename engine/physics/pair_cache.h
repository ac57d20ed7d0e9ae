#pragma once

// Private to engine/physics: the broadphase's pairs, with room made ahead.

#include <btBulletDynamicsCommon.h>

namespace engine {

// Bullet's hashed pair cache starts with room for two pairs and doubles as a match finds more, so a
// running match allocates whenever it has more pairs at once than ever before. This one starts with
// room for kPairs (a match has about a hundred). The pairs keep the order they were found in
// whatever the room, so nothing else changes.
class PairCache final : public btHashedOverlappingPairCache {
 public:
  static constexpr int kPairs = 1024;  // a power of two, as the hash needs

  PairCache() {
    // What growing the tables does, done while there is nothing in them yet.
    getOverlappingPairArray().reserve(kPairs);
    m_hashTable.resize(kPairs);
    m_next.resize(kPairs);
    for (int i = 0; i < kPairs; ++i) m_hashTable[i] = m_next[i] = BT_NULL_PAIR;
  }
};

}  // namespace engine
