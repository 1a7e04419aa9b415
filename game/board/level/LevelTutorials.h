#pragma once
// Where the tutorial a level file carries goes as the file is read. Both operations are pure:
// the game installs its tutorial host at start-up; with none installed the blocks are skipped
// (tools and tests that read levels alone).
class ScriptReader;

class LevelTutorials {
 public:
  virtual ~LevelTutorials() = default;
  // A new level file: the tutorial of the level read before goes.
  virtual void Reset() = 0;
  // One "<Tutorial>" block; it replaces what an earlier block brought.
  virtual void LoadBlock(const ScriptReader& block) = 0;
};

// Null puts none back. The caller keeps ownership.
void SetLevelTutorials(LevelTutorials* tutorials);
// Null when none is installed.
LevelTutorials* GetLevelTutorials();
