/*
 * Creates the three statistics objects, hands each its settings, and starts the outside services
 * when the application reports that it has started. Initialize makes the objects; the start event
 * is heard only between OnEnable and OnDisable.
 */
#include "game/persistence/statistics/statistics_manager.h"

#include "engine/serialize/type_builder.h"
#include "game/app/application_events.h"
#include "game/platform/game_services.h"
#include "game/platform/kx_appsflyer_manager.h"
#include "game/util/custom_debug.h"

namespace game {

StatisticsBaseSettings* StatisticsManager::SettingsFor(StatisticsType type) {
  // Uses find because operator[] would add an empty entry to the designer's map.
  auto it = statisticsSettings.find(type);
  if (it == statisticsSettings.end()) {
    // Content error: report it and go on without settings rather than abort the start-up.
    CustomDebug::LogError("StatisticsManager: no statistics settings for " + engine::EnumName(type), this);
    return nullptr;
  }
  return it->second.get();
}

void StatisticsManager::Initialize() {
  AlwaysExistingManager<StatisticsManager>::Initialize();
  analyticsStatistics = std::make_unique<AnalyticsStatistics>();
  // The settings may be null, when the entry is missing or holds nothing, so each object has to
  // accept none.
  analyticsStatistics->Initialize(SettingsFor(StatisticsType::Analytics));
  commonStatistics = std::make_unique<CommonStatistics>();
  commonStatistics->Initialize(SettingsFor(StatisticsType::Common));
  gameStatistics = std::make_unique<GameStatistics>();
  gameStatistics->Initialize(SettingsFor(StatisticsType::Game));
}

void StatisticsManager::Deinitialize() {
  AlwaysExistingManager<StatisticsManager>::Deinitialize();
  // The objects are shut down but not released, so the getters still return them until Initialize
  // replaces them. The checks cover a manager that was never initialized.
  if (analyticsStatistics) analyticsStatistics->Deinitialize();
  if (commonStatistics) commonStatistics->Deinitialize();
  if (gameStatistics) gameStatistics->Deinitialize();
}

void StatisticsManager::OnEnable() {
  ApplicationEvents::OnApplicationStarted +=
      engine::Delegate<void()>(this, &StatisticsManager::ApplicationManager_OnApplicationStarted);
}

void StatisticsManager::OnDisable() {
  ApplicationEvents::OnApplicationStarted -=
      engine::Delegate<void()>(this, &StatisticsManager::ApplicationManager_OnApplicationStarted);
}

void StatisticsManager::ApplicationManager_OnApplicationStarted() {
  // Consent is set before Initialize, so it is already in place when that call runs.
  KxAppsflyerManager::SetUserConsent(true);
  KxAppsflyerManager::Initialize();
  // The games service: one quiet sign-in per run.
  GameServices::Start();
  // The event does not depend on Initialize having run, hence the check.
  if (analyticsStatistics) analyticsStatistics->Start();
}

void StatisticsManager::Describe(engine::TypeBuilder<StatisticsManager>& t) {
  t.Field("statisticsSettings", &StatisticsManager::statisticsSettings);
}

}  // namespace game
