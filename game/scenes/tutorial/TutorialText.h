#pragma once
// The tutorial's text box: the "tutorial" overlay skeleton placed at a point, the text inside its
// "panel" slot's border.
#include <vector>

#include "Platform/Types.h"

// The tutorial character first (while it shows); then, when a step is current and the text is
// not empty, the panel and the text, placed clear of `targets` (what the step asks the player to
// touch), and of `spare` (the scene's other controls and counters) where there is room, else
// covering the least of them. The character stands at the panel's point (under the panel, where
// the panel moved to) and keeps clear of the targets and the panel by the panel's rule, staying by
// the panel (PlaceTutorialCharacter). The step counts as read from the frame its panel stands
// still with the character grown in (at once without a panel to show). `together` holds the
// texts of every step of the running tutorial: all are drawn at one size.
void DrawTutorialText(Vec2 point, const WString& text, const std::vector<FloatRect>& targets = {},
                      const std::vector<WString>& together = {}, const std::vector<FloatRect>& spare = {});
// The one scale of a tutorial's texts (`text` and `together`) in a panel's text `area` with the
// current font: the largest at which each fits (broken into up to four lines), no larger than one
// of three lines that fill the area.
float TutorialTextScale(const WString& text, const std::vector<WString>& together, const FloatRect& area);
// Where the text goes in a panel drawn over `panel`: inside its border, clear of its corners.
FloatRect PanelTextArea(const FloatRect& panel);
// Where the panel stands when drawn for `point` and `targets` (empty without the overlay); it keeps
// clear of the characters drawn over the scene as of the targets.
FloatRect TutorialPanelRect(Vec2 point, const std::vector<FloatRect>& targets,
                            const std::vector<FloatRect>& spare = {});
// The point moved so that `panel` (the panel's rectangle when drawn at `point`) lies on a
// `screen` sized screen clear of every target and every `spare` rectangle: the nearest such place
// straight above or below, else the nearest anywhere; where none is, the place clear of every
// target that covers the least area of the spare ones (the nearest of equals); else above or
// below all of them, where there is more room.
Vec2 PlaceTutorialPanel(const FloatRect& panel, Vec2 point, const std::vector<FloatRect>& targets, Vec2 screen,
                        const std::vector<FloatRect>& spare = {});
// Where the character (its `body` when drawn at `point`) stands by a tutorial `panel`: where
// PlaceTutorialPanel puts it clear of `avoid` (the panel among them) when that leaves it no further
// from the panel than its own height; else the place nearest `point` that does, clear of `avoid`
// and covering the least of `spare`; where none does, PlaceTutorialPanel's place. An empty panel
// leaves PlaceTutorialPanel's place.
Vec2 PlaceTutorialCharacter(const FloatRect& body, Vec2 point, const FloatRect& panel, const std::vector<FloatRect>& avoid,
                            Vec2 screen, const std::vector<FloatRect>& spare = {});
// The tutorial character at the tutorial centre, while it is shown (its leaving included), moved
// off `avoid` (and `spare` where it can) as the panel is; returns where it stands. With a step's
// text (DrawTutorialText) it stands at the panel's point instead, and so by its panel.
Vec2 DrawTutorialCharacter(const std::vector<FloatRect>& avoid = {}, const std::vector<FloatRect>& spare = {});
