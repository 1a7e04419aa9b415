#pragma once
class TitleScreen;
// The loading label and progress bar over the title picture, placed by the title layout.
void DrawTitleOverlay(TitleScreen& title);
