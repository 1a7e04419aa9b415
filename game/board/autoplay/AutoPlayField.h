#pragma once
// A match-3 board that plays by itself: it draws the chains the hint search ranks, through the
// same input operations a finger uses, runs its phases faster, skips the intro and books a
// simulated drawing time into the level's clock.
#include "game/board/match3/PQField.h"

class AutoPlayField : public PQField {
 public:
  static constexpr int kHintPercent = 50;

  AutoPlayField();
  void Update(float step) override;
  // The duration of state 6 plus 10, for every item.
  float GetMoveDuration(int length) const override;
  void OnEnterState() override;
  // Draws and releases one ranked chain; nothing when the draw falls past the list.
  void PlayBestChain();

 protected:
  // The board's own phases and no drawing time booked at the release: for a player that keeps
  // a person's pace on the level clock itself.
  struct OwnPace {};
  explicit AutoPlayField(OwnPace);
  // Presses the first cell, drags through the others in order and releases, as a finger does.
  void DrawAndRelease(const std::vector<TileIdx>& chain);

 private:
  bool quickPhases_ = true;
  std::vector<TileIdx> playing_;
};
