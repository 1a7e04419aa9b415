#pragma once
// Runs a picture's drawing commands on a canvas.
#include <memory>
#include <string>

#include "Canvas.h"
#include "Recipe.h"

// Renders the picture at `scale` pixels per recipe unit (the canvas is sized to match).
// False with a message naming the recipe line on a bad command.
bool RenderPicture(const RecipePicture& picture, float scale, std::unique_ptr<Canvas>& out, std::string& error);
