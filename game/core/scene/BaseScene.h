#pragma once
// The base of every screen and pop-up: the scene protocol driven by the scene switch and the
// frame, the four-state appear/disappear transition, and the dimmed drawing of a covered parent.
//
// Sections of BaseScene.cpp: construction and scene list; protocol defaults; transitions and
// layout animation; background dimming; helpers (sound names, fit scale, tap outside).
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/core/gui/GUIElementRef.h"
#include "game/core/scene/LayoutControl.h"

class GUIElement;
class Button;
class ButtonWithText;
class ButtonWithNonUniformText;
class TimePartButton;
class StateButton;
class SkeletalAnimation;

class BaseScene {
 public:
  using LayoutControl = SceneLayoutControl;

  enum State { kAppearing = 0, kShown = 1, kDisappearing = 2, kGone = 3 };

  struct TransitionWord {
    const char* animation;
    float durationMs;  // 0 = the animation's own length
    bool loop;
  };
  static const TransitionWord kStateWords[4];

  int sceneId = 0;
  BaseScene* parent = nullptr;
  std::vector<std::string> resourceNames;
  GUIElementRef<GUIElement> socialButton;
  GUIElementRef<GUIElement> diamondsButton;
  GUIElementRef<Button> addLifeButton;
  bool controlsCreated = false;
  Vec2 layoutScreenSize{-1, -1};
  bool layoutReloadRequested = true;
  bool showDiamondsBar = false;
  bool showLivesBar = false;
  std::string name;
  SkeletalAnimation* layoutAnimation = nullptr;
  Vec2 layoutAnimationPos;
  float transitionTimeLeft = 0.0f;
  float transitionLength = 1.0f;
  int state = kGone;
  int requestedState = kGone;
  std::vector<LayoutControl> layoutControls;

  // Shown and its opening over: the veil beneath has faded in and nothing moves but its own
  // animations. Lines saying a scene is "at rest on screen" wait for this.
  bool AtRest() const { return state == kShown && transitionTimeLeft <= 0; }

  explicit BaseScene(int id);
  virtual ~BaseScene();
  BaseScene(const BaseScene&) = delete;
  BaseScene& operator=(const BaseScene&) = delete;

  // Protocol, in slot order.
  virtual void Enter();
  virtual void Leave(bool returningToParent);
  virtual void Resume();
  virtual void Suspend();
  virtual void Update();
  virtual void Draw(const Color& tint);
  virtual void DrawBackground(const Color& tint);
  virtual void OnTouchDown(float x, float y);
  virtual void OnTouchMove(float x, float y);
  virtual void OnTouchUp(float x, float y);
  virtual void OnTouchCancel();
  virtual bool OnBack();
  virtual void OnKeyDown(int virtualKey);
  virtual void ReloadLayout();
  virtual void FinishTransition();
  virtual void LoadTextures();
  virtual void UnloadTextures();
  // The application closes with this scene current. A pop-up passes it on to the scene it covers
  // (a level paused in its finale keeps its score).
  virtual void OnAppExit();
  virtual void LoadLayout(bool initial);
  virtual void UpdateControls();
  virtual void HideSocialButton();
  virtual void UpdateSocialButton();
  virtual void PlayStateAnimation(const TransitionWord& word);
  virtual Vec2 GetAnimationPosition();
  virtual float GetAnimationScale();
  virtual void RestartStateAnimation();
  virtual std::string MakeSoundName(const std::string& animationName, const std::string& word);
  // Asked for when a switch to the scene is made, before its first frame: what its opening plays
  // and shows first is decoded on the background worker meanwhile (its opening sound here; a
  // scene adds its own pictures).
  virtual void PrefetchOpening();
  void PrefetchOpeningSound();
  // The pictures of its opening alone (PrefetchOpening asks for them too, with the base's layout
  // pictures here): asked for ahead of a switch that is likely to come.
  virtual void PrefetchOpeningPictures();
  virtual Vec2 GetDiamondsBarPosition();
  virtual Vec2 GetLivesBarPosition();

  bool SetTransitionState(int s);
  void PlayLayoutAnimation(const std::string& animationName);
  void StartLayoutAnimation(const TransitionWord& word);
  void ReleaseLayoutAnimation();
  void SetLayoutMixes();
  float FitScaleForControl(const std::string& controlName, bool lessResourceBar);
  void CloseOnTapOutside(Vec2 point);
  static void OnLayoutAnimationComplete(void* scene);

  // Dimming alpha of the covered scene for the current state and timer.
  float DimmingAlpha() const;
  // Whether the scene stands over another one, drawn veiled beneath it (a pop-up): the frame
  // then draws the two through one cached layer.
  virtual bool CoversAScene() const { return parent != nullptr; }
  // Layout animation name: the scene's name, with "_v"/"_h" for names containing "gamescene" or "friends".
  std::string LayoutAnimationName() const;

  // Layout lookups (filled from the layout files).
  LayoutControl* GetControl(const std::string& controlName);
  const LayoutControl* GetControl(const std::string& controlName) const;
  LayoutControl* FindControl(const std::string& controlName);
  const LayoutControl* FindControl(const std::string& controlName) const;
  FloatRect GetControlRect(const std::string& controlName) const;
  FloatRect GetControlRectIn(const std::string& controlName, SkeletalAnimation* animation, Vec2 offset) const;
  std::string GetLayoutFileName(size_t index) const;

  // ---- Layout helpers, buttons and control drawing (BaseSceneLayout.cpp, game/core/gui/) ----
  // Applies the "<GUIControl>" sections of a ".colors" text to the controls they name.
  void ApplyLayoutColors(const std::string& colorsText);
  void OffsetResourceControls(Vec2 point);
  void CentreResourceControls();
  // The bar's diamonds and add-life buttons: made once from the "resources" layout group (a
  // scene without it, or without the counter flag, gets none), then kept on their counters by
  // UpdateResourceButtons. Release hands them to the registry's deletion queue and forgets them.
  void CreateResourceButtons();
  void ReleaseResourceButtons();
  // Forgets a bar button that the registry has deleted or queued for deletion.
  void ForgetGoneResourceButtons();
  void UpdateResourceButtons();
  bool HandleResourceButton(GUIElement* button);
  // A press (not yet a tap) on one of the scene's elements: a press on the diamonds button asks the
  // shop for its opening's pictures, which its tap would wait for. Scenes add their own buttons.
  virtual void OnElementPressed(GUIElement* element);
  void SetSoundButtonTextures(Button* button);
  void SetMusicButtonTextures(Button* button);
  // Which resource-bar counters change when this scene starts appearing.
  void ShowResourceCounters();
  void HideUnwantedResourceCounters();

  Button* CreateButton(int id, const std::string& normal, const std::string& highlighted, const std::string& text,
                       Vec2 offset = {});
  ButtonWithNonUniformText* CreateButtonWithNonUniformText(int id, const std::string& normal,
                                                           const std::string& highlighted, const std::string& text,
                                                           Vec2 offset = {});
  TimePartButton* CreateTimePartButton(int id, const std::string& normal, const std::string& highlighted,
                                       Vec2 offset = {});
  // Off state from `off`, on state from `on`.
  StateButton* CreateStateButton(int id, const std::string& off, const std::string& on, Vec2 offset = {});
  void PlaceButton(Button* button, const std::string& normal, const std::string& highlighted, Vec2 offset = {});
  void PlaceButtonWithText(ButtonWithText* button, const std::string& normal, const std::string& highlighted,
                           const std::string& text, Vec2 offset = {});
  // Creates `button` on the scene's first activation, places it on every later one.
  Button* CreateOrPlaceButton(GUIElementRef<Button>& button, int id, const std::string& normal, const std::string& highlighted,
                              const std::string& text = {}, Vec2 offset = {});

  void DrawControl(const std::string& controlName);
  void DrawControlAt(const std::string& controlName, Vec2 offset);
  void DrawControlInRect(const std::string& controlName, const std::string& rectName);
  void DrawControlViaSlot(const std::string& controlName, SkeletalAnimation* animation);
  void DrawAnimationSlot(SkeletalAnimation* animation, const std::string& slot, Vec2 offset);
  void ApplyTextStyle(const std::string& controlName, bool alternateFont, float alpha);
  // The text in the control's style, fitted into its rectangle (FitTextInRect), and logged.
  void DrawControlText(const std::string& controlName, const WString& text);
  void DrawTextStyled(const std::string& controlName, const WString& text, Vec2 position);

  // ---- Resource bar (game/core/gui/ResourceCounterText.cpp) ----
  // The counts of the resource bar's counters that are on screen: the two diamond balances
  // together and the lives, each centred on its counter's back piece.
  void DrawResourceCounters();
};

// Whether the scene is shown and each counter it shows has logged its parts settled.
bool ResourceCountersSettled(const BaseScene& scene);

// A resource count as the bar shows it: never below 0, and past `cap` as the cap and "+"
// (saves may hold anything).
std::string ResourceCountText(int64_t value, int64_t cap);
constexpr int64_t kShownDiamondsCap = 9999999;
constexpr int64_t kShownLivesCap = 999;

// Every scene, in construction order.
std::vector<BaseScene*>& SceneList();

// Screen size used by scenes (the renderer's once it exists, else the window's).
Vec2 SceneScreenSize();

// A pop-up's close button, "cmn_button_close" and its highlighted face "cmn_button_close_hl", is
// one size on every pop-up of a screen; its side on `screen` (0 for any other control).
inline constexpr const char* kCloseButtonControl = "cmn_button_close";
inline constexpr const char* kCloseButtonHighlightedControl = "cmn_button_close_hl";
float CloseButtonSide(const std::string& control, Vec2 screen);

// Fit of a w x h rectangle into a screen: the smaller of the two axis ratios; 0 for a zero-size rectangle.
float FitScale(float screenW, float screenH, float rectW, float rectH, float scale);

// True when the name asks for "_v"/"_h" layout variants.
bool NameHasOrientationVariants(const std::string& name);
