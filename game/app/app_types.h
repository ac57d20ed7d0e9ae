#pragma once

namespace game {

// The types of the application core: managers, the scheduler, the content storage and its storages.
void RegisterAppTypes();

}  // namespace game
