#pragma once

namespace game {

// The component and configuration-asset types of the preferences store.
void RegisterPersistenceTypes();

}  // namespace game
