#pragma once

// Base of the staged loaders: one stage per call, so a loading scene can draw between stages.
class BaseLoader {
 public:
  int currentStage = 0;
  int stageCount = 0;

  virtual ~BaseLoader() = default;
  virtual void Reset() { currentStage = 0; }
  virtual void LoadStep() = 0;
  virtual bool IsDone() const { return currentStage == stageCount; }
};
