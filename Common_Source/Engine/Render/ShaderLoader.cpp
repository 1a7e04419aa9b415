// The loader step for the GLSL programs: the "Shaders" list of "shaders.desc" and the sources from
// the Store.
#include "Engine/Render/ShaderHost.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"

std::vector<ShaderProblem> LoadShaders(const ScriptReader& description, const ShaderBuildFilter& buildNow) {
  std::vector<std::string> names;
  description.GetStringList("Shaders", names);
  // Sources are plain text in the data set, never scrambled.
  return LoadShaderList(names, [](const std::string& fileName, std::string& text) {
    return GetStore().ReadText(fileName, text, false);
  }, buildNow);
}
