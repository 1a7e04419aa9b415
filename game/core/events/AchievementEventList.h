#pragma once
// The ten play-event lists that carry board and level-flow events to the achievements. Each list
// is a push-front chain of callbacks walked from the front, so the newest subscriber is called
// first; every callback gets its own copy of the arguments. Nodes are never removed one by one:
// a list is cleared whole (achievement rebuild, teardown).
#include <functional>
#include <utility>

template <class... Args>
class AchievementEventList {
 public:
  using Callback = std::function<void(Args...)>;
  struct Node {
    Node* next = nullptr;
    Callback callback;
  };

  AchievementEventList() = default;
  AchievementEventList(const AchievementEventList&) = delete;
  AchievementEventList& operator=(const AchievementEventList&) = delete;
  ~AchievementEventList() { Clear(); }

  Node* Subscribe(Callback callback) {
    first_ = new Node{first_, std::move(callback)};
    return first_;
  }
  void Fire(Args... args) const {
    for (const Node* n = first_; n; n = n->next) n->callback(args...);
  }
  void Clear() {
    while (first_) {
      Node* next = first_->next;
      delete first_;
      first_ = next;
    }
  }
  bool Empty() const { return first_ == nullptr; }

 private:
  Node* first_ = nullptr;
};

extern AchievementEventList<int> ScoreForTurnEvent;          // score of one scored set (may be 0)
extern AchievementEventList<int> TilesDestroyedEvent;        // cells whose last tile layer went
extern AchievementEventList<int, int, int> ChainMadeEvent;   // length, marked cells, bonuses in chain
extern AchievementEventList<int> ChipsDestroyedEvent;        // chips the resolution destroys (may be 0)
extern AchievementEventList<int> BonusesCreatedEvent;        // bonuses a chain creates
extern AchievementEventList<> ObstacleDestroyedEvent;
extern AchievementEventList<int> BoosterUsedEvent;           // booster or in-game action type
extern AchievementEventList<> LevelStartedEvent;
extern AchievementEventList<> LevelFinishedEvent;
extern AchievementEventList<int> LevelWonEvent;              // stars of a visit's win as recorded

template <class... Args>
typename AchievementEventList<Args...>::Node* SubscribeAchievementEvent(
    AchievementEventList<Args...>& list, typename AchievementEventList<Args...>::Callback callback) {
  return list.Subscribe(std::move(callback));
}

// The firing places of the board and the level flow. Tiles and bonuses are not fired for 0.
void FireScoreForTurnEvent(int score);
void FireTilesDestroyedEvent(int count);
void FireChainMadeEvent(int chainLength, int markedCells, int bonusesInChain);
void FireChipsDestroyedEvent(int count);
void FireBonusesCreatedEvent(int count);
void FireObstacleDestroyedEvent();
void FireBoosterUsedEvent(int boosterType);
void FireLevelStartedEvent();
void FireLevelFinishedEvent();
// A visit's win, recorded as its goal is reached (before the finale), or by the level's end for a
// board won at once; then again with the stars each step of the finale raises it to. Before
// LevelFinishedEvent, which counts a level's stars only after this event.
void FireLevelWonEvent(int stars);

// Empties all ten lists, LevelWonEvent first and ScoreForTurnEvent last. Run after the
// achievements are gone.
void DestroyAchievementEventLists();
