#pragma once
// Online and analytics services the frame calls. Nothing leaves the process; these keep the
// local records the session steps read and write.
#include <cstdint>
#include <string>
#include <vector>

class Statistics {
 public:
  int32_t sessionCount = 0;
  int64_t sessionStartTime = 0;
  int32_t gameSceneCounter = 0;  // advanced by the in-game scene
  int64_t spentMoney[2] = {0, 0};
  int32_t gameLoadCount = 0;
  void OnSessionStart();
  void OnGameLoaded();
  std::string Save() const;  // the statistics as text
};
extern Statistics statistics;

class RFMHost {
 public:
  struct Payment {
    int64_t time = 0;
    double amount = 0;
  };
  struct Activation {
    int64_t time = 0;
  };
  std::vector<Payment> payments;
  std::vector<Activation> activations;
  int32_t playingDays = 0;
  void UpdatePlayingDays();
  void Save();
  void Load();
};
extern RFMHost rfmHost;

// Hosts with a private record; released at shut-down when they exist.
class GameNotifications {
 public:
  bool enabled = false;
  void SetEnabled(bool on);
  void Release();
};
class GameFacebook {
 public:
  void Release() {}
};
extern GameNotifications* gameNotifications;
extern GameFacebook* gameFacebook;

class ScriptReader;
void LoadStatistics();
void LoadPlayers(const std::string& fileName);
void QueueFriendRequestEntities();
void LoadCrossPromoDesc(const ScriptReader& reader);
// The local player's current level key text ("-1" without a local player).
std::string GetUserCurrentLevel();
