// Counts every operator new of the process: once warmed up, the board's steps allocate nothing.
#include <cstdlib>
#include <new>

#include "../common/FieldProbe.h"
#include "FieldFixtures.h"
#include "../common/CountingNew.h"

namespace {

using FieldAllocations = FieldTest;

TEST_F(FieldAllocations, WaitingAndWholeMovesAllocateNothingOnceWarm) {
  step = 66;
  // Row lines in the warm-up and in a measured move: blasts and their records too.
  // Without score: no score flights, whose effects allocate as effects do.
  Start("aj a a a a a a\na a a a a a a\naj a a a a a a\na a a a a a a\na a a a a a a\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0", 50, true,
        " ScoreEnabled = {0}\n", 120);
  SilentBoardServices silent;
  SetBoardServices(&silent);
  SilentFieldEvents silentEvents;
  Probe(*field).events = &silentEvents;
  ChainScript warmUp, moves;
  warmUp.Add({{0, 0}, {0, 1}, {0, 2}});
  for (int r = 1; r <= 4; ++r) moves.Add({{r, 0}, {r, 1}, {r, 2}, {r, 3}});
  auto play = [this](ChainScript& script) {
    for (int i = 0; i < 1000 && !(script.Done() && field->State() == kStateWaitInput); ++i) {
      script.Feed(*field);
      StepHeadless(step);
    }
  };
  play(warmUp);
  ASSERT_EQ(CurrentLevel.movesUsed, 1);
  for (int i = 0; i < 200; ++i) StepHeadless(step);

  CountedAllocations() = 0;
  int* volatile probe = new int(1);  // the counter sees this binary's allocations
  delete probe;
  ASSERT_EQ(CountedAllocations(), 1);

  CountedAllocations() = 0;
  for (int i = 0; i < 2000; ++i) StepHeadless(step);
  EXPECT_EQ(CountedAllocations(), 0) << "waiting in state 1";
  EXPECT_EQ(field->State(), kStateWaitInput);

  CountedAllocations() = 0;
  play(moves);
  EXPECT_EQ(CountedAllocations(), 0) << "four whole moves";
  EXPECT_EQ(CurrentLevel.movesUsed, 5);
  SetBoardServices(&obstacles.services);
}

}  // namespace
