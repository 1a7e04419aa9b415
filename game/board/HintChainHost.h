#pragma once
// The board's hint chain search. Until the search lands it takes the board to hold a chain
// (`holdsChain`, which tests may clear), so neither the start nor the wait asks for a reshuffle.
class PQField;

class HintChainHost {
 public:
  explicit HintChainHost(PQField& field) : field_(field) {}
  void Reset() { finished_ = false; }
  // One step of the search.
  void Step() { finished_ = true; }
  bool IsFinished() const { return finished_; }
  bool HasChain() const { return holdsChain; }
  void Show() { ++shown_; }
  int ShownCount() const { return shown_; }
  PQField& Field() const { return field_; }
  bool holdsChain = true;

 private:
  PQField& field_;
  bool finished_ = false;
  int shown_ = 0;
};
