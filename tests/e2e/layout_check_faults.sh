#!/usr/bin/env bash
# The layout check on logs recorded from layouts that were wrong: it fails each with the fault
# named, and passes the same scenes as they are drawn now. No game runs.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/layout_check.py"

# The cases: a line "fault W H MESSAGE" or "pass W H" at a W x H window, then the lines of its log
# ("SCENE: ..."); "#" starts a note. "fault": the log fails the check with a line holding MESSAGE;
# "pass": it passes. All cases run in one Python process (a start of Python takes a second on a
# loaded machine, and there are dozens of cases).
python3 - "$check" 3<<'CASES' <<'DRIVER'
# The wheel's title above its ribbon (1920x1080): the text's control reached past the band.
fault 1920 1080 text rect_header at 749,66,1171,131 leaves the picture cmn_mount_ribbon
scene_wheel: entered
scene_wheel: text rect_header at 749,66,1171,131 in control 749,56,1171,141 size 53
scene_wheel: text rect_header on shape cmn_mount_ribbon at 644,74,1276,182
pass 1920 1080
scene_wheel: entered
scene_wheel: text rect_header at 791,101,1129,153 in control 715,88,1205,165 size 42 held
scene_wheel: text rect_header on shape cmn_mount_ribbon at 644,74,1276,182

# Titles on their ribbons' faces (the band without the tails, 1280x800 and 1024x768): "Level
# failed" filling the band from edge to edge and past its bottom, "Rate" 3 px from its edges; and
# both as they are drawn now, with margins.
fault 1280 800 text rect_header at 459,66,821,122 leaves the picture cmn_mount_ribbon
scene_levelend: entered
scene_levelend: text rect_header at 459,66,821,122 in control 459,65,821,122 size 54
scene_levelend: text rect_header on shape cmn_mount_ribbon at 435,58,845,120
fault 1024 768 text rect_header at 338,68,686,112 is 3 px from the edge of the picture cmn_mount_ribbon
scene_rate: entered
scene_rate: text rect_header at 338,68,686,112 in control 338,63,686,118 size 36
scene_rate: text rect_header on shape cmn_mount_ribbon at 315,56,709,115
pass 1280 800
scene_levelend: entered
scene_levelend: text rect_header at 536,72,744,105 in control 476,68,804,109 size 31 held
scene_levelend: text rect_header on shape cmn_mount_ribbon at 435,58,845,120
scene_rate: entered
scene_rate: text rect_header at 484,68,796,109 in control 476,68,804,109 size 32
scene_rate: text rect_header on shape cmn_mount_ribbon at 435,58,845,120

# A goal counter held at the size of six digits over its icon (1024x768): a "9" a fifth of the
# icon's height (logged before held texts were marked, and marked).
fault 1024 768 text goal1 is 12 px tall by 9 in its control 13,559,65,619: smaller than the fitting rule
scene_gamescene: entered
scene_gamescene: text goal1 at 34,583,43,595 in control 13,559,65,619 size 11
fault 1024 768 text goal1 is 12 px tall by 9 in its control 13,559,65,619: smaller than the fitting rule
scene_gamescene: entered
scene_gamescene: text goal1 at 34,583,43,595 in control 13,559,65,619 size 11 held
# A title a size above the readable minimum in a control twice its height, not held: too small.
fault 1024 768 text rect_header is 20 px tall by 60 in its control 400,80,700,130: smaller than the fitting rule
scene_quitgame: entered
scene_quitgame: text rect_header at 520,95,580,115 in control 400,80,700,130 size 16
# A long text held by the width, a short one grown to the height and a count held at three
# digits' size are as the rule draws them.
pass 1920 1080
scene_fbconnect: entered
scene_fbconnect: text rect_desc_line1 at 658,538,1262,564 in control 658,522,1262,581 size 20
scene_gamescene: entered
scene_gamescene: text goal1 at 26,560,52,618 in control 13,559,65,619 size 40
scene_continue: entered
scene_continue: text goal1 at 515,334,591,386 in control 493,300,613,420 size 46 held
# A level paused and resumed (1024x768 and 1280x800, level 2): the diamonds counter came back
# placed by the HUD's pose as it slid in, onto the pause button; placed by the resting HUD it
# stands where it stood before the pause.
fault 1024 768 level #1 after resume 1: button pause at 938,14,998,84 overlaps counter diamonds at 900,10,1015,44
scene_gamescene: entered
GameScene: button pause at 938,14,998,84
scene_gamescene: text counter_diamonds at 942,99,960,120 in control 928,99,974,120 size 21
scene_gamescene: counter diamonds part icon at 893,95,922,124 in panel 893,93,1009,127
scene_gamescene: resumed
scene_gamescene: text counter_diamonds at 949,16,967,37 in control 935,16,981,37 size 21
scene_gamescene: counter diamonds part icon at 900,12,929,41 in panel 900,10,1015,44
fault 1280 800 level #1 after resume 1: button pause at 1190,15,1253,88 overlaps counter diamonds at 1151,10,1271,46
scene_gamescene: entered
GameScene: button pause at 1190,15,1253,88
scene_gamescene: counter diamonds part icon at 1055,13,1085,43 in panel 1055,10,1175,46
scene_gamescene: resumed
scene_gamescene: text counter_diamonds at 1201,17,1221,39 in control 1187,17,1235,39 size 22
scene_gamescene: counter diamonds part icon at 1151,13,1181,43 in panel 1151,10,1271,46
# The same HUD, its buttons logged again once it rests after the resume, passes; a button logged
# while it slid (past the window's edge) does not.
pass 1024 768
scene_gamescene: entered
GameScene: button pause at 938,14,998,84
scene_gamescene: counter diamonds part icon at 893,95,922,124 in panel 893,93,1009,127
scene_gamescene: text counter_diamonds at 942,99,960,120 in control 928,99,974,120 size 21
scene_gamescene: resumed
GameScene: button pause at 938,14,998,84
scene_gamescene: counter diamonds part icon at 893,95,922,124 in panel 893,93,1009,127
fault 1024 768 level #1 after resume 1: button pause at 1180,14,1240,84 leaves the 1024x768 window
scene_gamescene: entered
GameScene: button pause at 938,14,998,84
scene_gamescene: text counter_diamonds at 942,99,960,120 in control 928,99,974,120 size 21
scene_gamescene: resumed
GameScene: button pause at 1180,14,1240,84

# The alchemy board's goal column moved down by the room of the goals it does not have, and so
# past the window's bottom (1280x800); ending where its band ends it stays inside.
fault 1280 800 goal column at 5,129,148,921 leaves the 1280x800 window
scene_gamescene: entered
GameScene: panel goal_column at 5,129,148,921
GameScene: goal icon1 at 49,151,103,214
GameScene: goal label1 at 16,214,136,234
scene_gamescene: text goal1 at 26,560,52,618 in control 13,559,65,619 size 40
pass 1280 800
scene_gamescene: entered
GameScene: panel goal_column at 5,129,148,796
GameScene: goal icon1 at 49,151,103,214
GameScene: goal label1 at 16,214,136,234
scene_gamescene: text goal1 at 26,560,52,618 in control 13,559,65,619 size 40

# Level 1's tutorial at 1024x768, each step fitted alone: four sizes in one panel. Then the same
# steps at the one size they share.
fault 1024 768 tutorial: the steps of one panel read at sizes 17, 21, 18, 24
scene_gamescene: entered
tutorial: text panel at 656,480,986,525 in control 656,458,986,546 size 17
tutorial: text panel at 656,465,986,540 in control 656,459,986,547 size 21
tutorial: text panel at 701,458,941,546 in control 656,458,986,546 size 18
tutorial: text panel at 683,458,959,546 in control 656,458,986,546 size 24
pass 1024 768
scene_gamescene: entered
tutorial: text panel at 656,481,986,525 in control 656,459,986,547 size 17
tutorial: text panel at 686,472,956,533 in control 656,459,986,547 size 17 held
tutorial: text panel at 708,461,934,544 in control 656,459,986,547 size 17 held
scene_continue: entered
tutorial: text panel at 679,481,963,525 in control 656,459,986,547 size 21 held

# The first alchemy level at 800x600 as its task starts: the start character stands in the board's
# middle, drawn over the tutorial's text ("what th[e]y make"). Then as drawn now: the text waits for
# the task's start, the tutorial's character below the panel.
fault 800 600 tutorial: text at 283,270,517,322 lies under the character at 338,237,462,361
scene_gamescene: entered
tutorial: character body at 338,237,462,361
tutorial: text box at 400,296, character at 400,172, 4 targets
tutorial: text panel at 283,270,517,322 in control 273,263,527,330 size 17
pass 800 600
scene_gamescene: entered
tutorial: character body at 338,424,462,548
tutorial: character body at 520,60,640,180
tutorial: text box at 400,376, character at 400,486, 3 targets
tutorial: text panel at 283,350,517,402 in control 273,343,527,410 size 17
# The next step's frame logs its character's new place before its own text: the character is
# checked against the text drawn with it, not the step before's (level 1 at 800x1280, its third
# step); a character that comes onto a text standing where it stood still hides it.
pass 800 1280
scene_gamescene: entered
tutorial: character body at 83,572,255,745
tutorial: text box at 221,814, character at 169,659, 5 targets
tutorial: panel at 8,747,435,882
tutorial: text panel at 51,776,392,853 in control 41,767,401,862 size 22 held
tutorial: step 1 at rest on screen
tutorial: step 2 begins, cells: 1,6 2,5 3,4 4,3
tutorial: character body at 83,748,255,921
tutorial: text box at 221,990, character at 169,835, 6 targets
tutorial: panel at 8,923,435,1058
tutorial: text panel at 53,949,390,1032 in control 41,943,401,1038 size 22 held
tutorial: step 2 at rest on screen
fault 800 1280 tutorial: text at 51,776,392,853 lies under the character at 83,748,255,921
scene_gamescene: entered
tutorial: character body at 83,572,255,745
tutorial: text panel at 51,776,392,853 in control 41,767,401,862 size 22 held
tutorial: character body at 83,748,255,921
tutorial: step 1 at rest on screen

# The continue offer's tutorial at 800x1280, its second step: the panel moved down off the wheel,
# the character left at the top of the window, 598 px from it. Then as drawn now: the character
# stands under its panel at each step.
fault 800 1280 tutorial: the character at 314,122,486,294 stands 598 px from its panel at 187,892,613,1028
scene_continue: entered
tutorial: character body at 314,858,486,1030
tutorial: text box at 400,784, character at 400,944, 5 targets
tutorial: panel at 187,716,613,852
tutorial: text panel at 220,742,580,826 in control 220,736,580,832 size 23
tutorial: step 0 at rest on screen
tutorial: step 1 begins, cells:
tutorial: character body at 314,122,486,294
tutorial: text box at 400,960, character at 400,208, 6 targets
tutorial: panel at 187,892,613,1028
tutorial: text panel at 230,914,570,1005 in control 220,912,580,1008 size 23 held
tutorial: step 1 at rest on screen
pass 800 1280
scene_continue: entered
tutorial: character body at 314,862,486,1034
tutorial: text box at 400,784, character at 400,948, 5 targets
tutorial: panel at 187,716,613,852
tutorial: text panel at 223,745,577,822 in control 220,736,580,832 size 20 held
tutorial: step 0 at rest on screen
tutorial: step 1 begins, cells:
tutorial: character body at 314,1038,486,1210
tutorial: text box at 400,960, character at 400,1124, 6 targets
tutorial: panel at 187,892,613,1028
tutorial: text panel at 220,921,580,998 in control 220,912,580,1008 size 20
tutorial: step 1 at rest on screen

# The booster pop-up's title fitted into a box taller than the other pop-ups' (1280x800): "Shuffle"
# read larger than "Credits", "Settings" or "Quit"; and as it is fitted now.
fault 1280 800 scene_boosterinfo: its title's box is 45 px tall, most pop-ups' 41
scene_credits: text rect_header at 556,69,724,109 in control 476,69,804,109 size 39
scene_credits: text rect_header on shape cmn_mount_ribbon at 435,58,845,120
scene_boosterinfo: text rect_header at 548,25,732,70 in control 451,25,829,70 size 43
scene_boosterinfo: text rect_header on shape cmn_mount_ribbon at 434,14,846,81
scene_settings: text rect_header at 562,68,718,109 in control 476,68,804,109 size 32
scene_settings: text rect_header on shape cmn_mount_ribbon at 435,58,845,120
scene_quitgame: text rect_header at 476,72,804,105 in control 476,68,804,109 size 32
scene_quitgame: text rect_header on shape cmn_mount_ribbon at 435,58,845,120
# Fitted into boxes of one height, the titles still read at their own sizes (1280x800): "Settings"
# (its descender) at 32 px, "Credits" and "Shuffle" at 39 and 40, each filling its box's height;
# and as they are drawn now, at one size, the long question shrunk to its box's width.
fault 1280 800 scene_settings: its title reads at 32 px, the pop-ups' titles at 39 px (its box 156 px wide
scene_credits: text rect_header at 556,69,724,109 in control 476,69,804,109 size 39
scene_credits: text rect_header on shape cmn_mount_ribbon at 435,58,845,120
scene_boosterinfo: text rect_header at 552,27,728,68 in control 476,27,804,68 size 40
scene_boosterinfo: text rect_header on shape cmn_mount_ribbon at 435,16,845,79
scene_settings: text rect_header at 562,68,718,109 in control 476,68,804,109 size 32
scene_settings: text rect_header on shape cmn_mount_ribbon at 435,58,845,120
scene_quitgame: text rect_header at 476,72,804,105 in control 476,68,804,109 size 32
scene_quitgame: text rect_header on shape cmn_mount_ribbon at 435,58,845,120
pass 1280 800
scene_credits: text rect_header at 573,73,707,105 in control 476,69,804,109 size 31 held
scene_credits: text rect_header on shape cmn_mount_ribbon at 435,58,845,120
scene_boosterinfo: text rect_header at 574,82,706,114 in control 487,80,793,117 size 31 held
scene_boosterinfo: text rect_header on shape cmn_mount_ribbon at 449,69,831,127
scene_settings: text rect_header at 563,69,717,108 in control 476,68,804,109 size 31 held
scene_settings: text rect_header on shape cmn_mount_ribbon at 435,58,845,120
scene_quitgame: text rect_header at 476,72,804,105 in control 476,68,804,109 size 31 held
scene_quitgame: text rect_header on shape cmn_mount_ribbon at 435,58,845,120
scene_rate: text rect_header at 476,73,804,104 in control 476,68,804,109 size 25
scene_rate: text rect_header on shape cmn_mount_ribbon at 435,58,845,120
# A title larger than the others fails however it fills its box.
fault 1280 800 scene_shop: its title reads at 35 px, the pop-ups' titles at 31 px
scene_credits: text rect_header at 573,73,707,105 in control 476,69,804,109 size 31 held
scene_credits: text rect_header on shape cmn_mount_ribbon at 435,58,845,120
scene_settings: text rect_header at 563,69,717,108 in control 476,68,804,109 size 31 held
scene_settings: text rect_header on shape cmn_mount_ribbon at 435,58,845,120
scene_shop: text rect_header at 496,54,784,97 in control 496,53,784,99 size 35
scene_shop: text rect_header on shape cmn_mount_ribbon at 460,40,820,113

# The lives pop-up's price squeezed beside its caption (1280x800), and as it reads now.
fault 1280 800 text rect_buy_price is 19 px beside its button refill's caption of 52 px
scene_refilllives: entered
scene_refilllives: button refill at 473,438,807,542
scene_refilllives: text rect_button_refill_text at 500,463,667,516 in control 500,458,667,521 size 52
scene_refilllives: text rect_buy_price at 696,480,740,499 in control 696,464,740,516 size 19
pass 1280 800
scene_refilllives: entered
scene_refilllives: button refill at 473,438,807,542
scene_refilllives: text rect_button_refill_text at 485,469,612,510 in control 485,458,612,521 size 40
scene_refilllives: text rect_buy_price at 628,467,735,512 in control 628,461,735,518 size 45

# A notice whose message nearly touches its title (1024x768), one whose message reaches the
# banner's bottom edge, and the notice as it is drawn now.
fault 1024 768 OnScreenNotice: texts text and title are 6 px apart in their panel
OnScreenNotice: shown at 154,151,870,304
OnScreenNotice: text title at 307,169,717,209 in control 172,169,852,209 size 38
OnScreenNotice: text text at 330,215,694,286 in control 172,215,852,286 size 20
fault 1024 768 OnScreenNotice: text text at 330,230,694,301 is 3 px from its panel's edge
OnScreenNotice: shown at 154,151,870,304
OnScreenNotice: text title at 307,169,717,209 in control 172,169,852,209 size 38
OnScreenNotice: text text at 330,230,694,301 in control 172,230,852,301 size 20
pass 1280 800
OnScreenNotice: shown at 192,152,1088,344
OnScreenNotice: text title at 403,177,877,223 in control 217,177,1063,223 size 44
OnScreenNotice: text text at 217,242,1063,319 in control 217,242,1063,319 size 33
# The settings' version line on its panel's bottom rim, and the daily gift's claim button over
# the rim with its caption 3 px from it (1024x768); then both inside the panel's face.
fault 1024 768 text rect_version_text at 367,590,657,625 is 2 px from its panel's rim
scene_settings: entered
scene_settings: panel mount at 242,121,782,627
scene_settings: text rect_version_text at 367,590,657,625 in control 362,590,662,625 size 34
scene_settings: button close at 744,88,800,144
fault 1024 768 button claim at 412,570,612,640 lies over its panel's rim
scene_dailybonus: entered
scene_dailybonus: button claim at 412,570,612,640
scene_dailybonus: button day 1 (mount_active) at 222,200,352,350
scene_dailybonus: panel mount at 220,118,804,628
scene_dailybonus: text rect_button_claim_text at 439,580,585,625 in control 437,580,587,625 size 44
fault 1024 768 text rect_button_claim_text at 439,580,585,625 is 3 px from its panel's rim
scene_dailybonus: entered
scene_dailybonus: panel mount at 220,118,804,628
scene_dailybonus: text rect_button_claim_text at 439,580,585,625 in control 437,580,587,625 size 44
pass 1024 768
scene_settings: entered
scene_settings: panel mount at 242,121,782,627
scene_settings: text rect_version_text at 409,562,615,588 in control 387,562,637,588 size 24
scene_settings: button close at 744,88,800,144
scene_dailybonus: entered
scene_dailybonus: button claim at 419,550,605,614
scene_dailybonus: button day 1 (mount_active) at 222,200,352,350
scene_dailybonus: panel mount at 220,118,804,628
scene_dailybonus: text rect_button_claim_text at 459,563,565,596 in control 454,563,570,596 size 32
# The shop's request message across its panel's rim (1280x800); then with its margins.
fault 1280 800 scene_shop#1: text rect_request_message at 371,256,909,407 is -3 px from its panel's rim
scene_shop: entered
scene_shop: panel mount at 374,130,906,723
scene_shop: text rect_request_message at 371,256,909,407 in control 371,255,909,408 size 29
pass 1280 800
scene_shop: entered
scene_shop: panel mount at 374,130,906,723
scene_shop: text rect_request_message at 417,268,863,394 in control 417,255,863,408 size 24
# Level 1's score goal at the goal column's left edge, its "300" on the column's rim (1280x800);
# then in the middle of the column.
fault 1280 800 level: text goal1 at 14,602,67,625 is 0 px from the goal column's rim
scene_gamescene: entered
GameScene: area mount_up at 5,4,148,796
GameScene: panel goal_face at 14,29,139,771
scene_gamescene: text goal1 at 14,602,67,625 in control 14,582,67,645 size 23 held
pass 1280 800
scene_gamescene: entered
GameScene: area mount_up at 5,4,148,796
GameScene: panel goal_face at 14,29,139,771
scene_gamescene: text goal1 at 50,602,103,625 in control 49,582,103,645 size 23 held
# Level 12's stone goals (1280x800): each count "1" drawn over its stone's own tier digit; then
# each count under its stone.
fault 1280 800 level: text goal2 at 96,590,120,614 covers its icon's own digit at 97,590,119,615
scene_gamescene: entered
GameScene: panel goal_face at 14,29,139,771
scene_gamescene: text goal1 at 33,590,58,614 in control 18,575,72,629 size 24
scene_gamescene: text goal2 at 96,590,120,614 in control 81,575,134,629 size 24
GameScene: goal1 mark at 34,590,56,615
GameScene: goal2 mark at 97,590,119,615
pass 1280 800
scene_gamescene: entered
GameScene: panel goal_face at 14,29,139,771
scene_gamescene: text goal1 at 36,621,54,645 in control 18,621,72,645 size 24
scene_gamescene: text goal2 at 99,621,117,645 in control 81,621,134,645 size 24
GameScene: goal1 mark at 37,593,53,611
GameScene: goal2 mark at 100,593,115,611
# Level 10's three goals (1280x800): the row moved into the column over its rim, the score goal's
# "3000" left of the face; a count whose middle lies off the face altogether; then the goals
# centred on the face.
fault 1280 800 level: text goal1 at 5,641,58,659 is -9 px from the goal column's rim
scene_gamescene: entered
GameScene: panel goal_face at 14,29,139,771
scene_gamescene: text goal1 at 5,641,58,659 in control 5,619,58,681 size 18
scene_gamescene: text goal2 at 76,638,112,662 in control 67,619,121,681 size 23 held
scene_gamescene: text goal3 at 22,711,41,735 in control 5,692,58,754 size 23 held
fault 1280 800 level: text goal1 at 0,641,20,659 stands outside the goal column's face
scene_gamescene: entered
GameScene: panel goal_face at 14,29,139,771
scene_gamescene: text goal1 at 0,641,20,659 in control 0,619,20,681 size 18
pass 1280 800
scene_gamescene: entered
GameScene: panel goal_face at 14,29,139,771
scene_gamescene: text goal1 at 18,660,72,678 in control 18,657,72,681 size 18 held
scene_gamescene: text goal2 at 94,660,121,678 in control 81,657,134,681 size 18 held
scene_gamescene: text goal3 at 36,733,54,751 in control 18,730,72,754 size 18 held
# Level 3's intro (1280x800): its group centred on its own control, 107 px left of the board's
# centre; then placed by a layout still off the board (1920x1080: the heading, goals and character
# logged as the intro is in); then as it stands now.
fault 1280 800 level #1: the intro's heading centred at 534, the board's 240,9,1040,792 at 640
scene_gamescene: entered
GameScene: area board at 240,9,1040,792
scene_gamescene: text rect_ls_goal_header at 273,225,794,283 in control 273,212,794,296 size 46
fault 1920 1080 level #1: the intro's goals centred at 720, the board's 422,16,1498,1066 at 960
scene_gamescene: entered
GameScene: area board at 422,16,1498,1066
scene_gamescene: text rect_ls_goal_header at 368,304,1072,382 in control 368,287,1072,399 size 62
GameScene: intro heading at 368,287,1072,399 goals at 600,484,840,596 character at 960,540 board at 422,16,1498,1066
pass 1280 800
scene_gamescene: entered
GameScene: area board at 240,9,1040,792
scene_gamescene: text rect_ls_goal_header at 380,225,900,283 in control 380,212,900,296 size 46
GameScene: intro heading at 380,212,900,296 goals at 551,358,723,442 character at 640,400 board at 240,9,1040,792
# The alchemy boosters' countdowns in a tall window (800x1280): each pill grown to its text, the
# first running under the second; then the two sharing the panel's width.
fault 800 1280 level #1: pill badge8 at 563,1200,693,1230 overlaps pill badge9 at 657,1200,788,1230
scene_gamescene: entered
GameScene: pill badge8 at 563,1200,693,1230
scene_gamescene: text badge8 at 572,1207,684,1223 in control 563,1200,693,1230 size 17 held
GameScene: pill badge9 at 657,1200,788,1230
scene_gamescene: text badge9 at 666,1207,779,1223 in control 657,1200,788,1230 size 17 held
pass 800 1280
scene_gamescene: entered
GameScene: pill badge8 at 529,1200,657,1230
scene_gamescene: text badge8 at 538,1207,648,1223 in control 529,1200,657,1230 size 16 held
GameScene: pill badge9 at 660,1200,788,1230
scene_gamescene: text badge9 at 669,1207,779,1223 in control 660,1200,788,1230 size 16 held

# A tall window (800x1280) before its layouts followed the window's shape: the map's zoom pushed
# its quit, social and settings buttons past the window's sides; the resource bar's counters,
# each anchored in from its corner at the wide windows' reach, ran into one another (the lives
# heart over the diamonds plus, on the map and on every pop-up that shows the bar); the level's
# counter hung over the board's frame; the wheel, drawn at the window's longer side, ran under its
# title's ribbon and its Stop button. Then each as it is drawn now.
fault 800 1280 MapScene#0: button 41 at -77,132,2,210 leaves the 800x1280 window
MapScene: button 26 at 798,132,877,210
MapScene: button 41 at -77,132,2,210
MapScene: button 3 at -77,236,2,314
fault 800 1280 scene_wheel#1: counter diamonds at 176,21,432,98 overlaps counter lives at 368,21,624,98
scene_wheel: entered
scene_wheel: text counter_lives at 478,36,514,82 in control 445,36,547,82 size 46
scene_wheel: counter diamonds part plus at 360,26,427,93 in panel 176,21,432,98
scene_wheel: counter lives part icon at 368,27,432,91 in panel 368,21,624,98
fault 800 1280 scene_refilllives#1: counter lives at 640,21,896,98 leaves the 800x1280 window
scene_refilllives: entered
scene_refilllives: text counter_lives at 750,36,786,82 in control 717,36,819,82 size 46
scene_refilllives: counter lives part icon at 640,27,704,91 in panel 640,21,896,98
fault 800 1280 level #1: counter diamonds at 176,191,432,268 covers the board's frame 0,249,800,1032
scene_gamescene: entered
GameScene: area board at 0,249,800,1032
scene_gamescene: text counter_diamonds at 263,206,345,252 in control 253,206,355,252 size 46
scene_gamescene: counter diamonds part icon at 176,197,240,261 in panel 176,191,432,268
# The finale's "Tap to hurry" (1280x800): laid at the board's top right corner, under the diamonds
# counter and past the frame; below the frame, out of the window; and on the bottom row as drawn now.
fault 1280 800 level #1: the hurry line's band at 900,20,1160,72 lies under counter diamonds
scene_gamescene: entered
GameScene: area board at 240,9,1040,792
scene_gamescene: counter diamonds part icon at 1055,13,1085,43 in panel 1055,10,1175,46
GameScene: hurry line on screen at 900,20,1160,72
fault 1280 800 level #1: the hurry line's text at 524,777,756,817 leaves the 1280x800 window
scene_gamescene: entered
GameScene: area board at 240,9,1040,792
scene_gamescene: text hurry at 524,777,756,817 in control 345,777,935,817 size 32
fault 1280 800 level #1: the hurry line's band at 507,770,772,822 leaves the board's frame 240,9,1040,792
scene_gamescene: entered
GameScene: area board at 240,9,1040,792
GameScene: hurry line on screen at 507,770,772,822
# A bomb of the finale flying over the HUD across the line (its path from the window's corner by
# the board's bottom corner); one flown under the HUD, and a chain's bomb over it before the goal.
fault 1280 800 level #1: the hurry line's band at 507,680,772,732 lies under a bonus flight through 0,0,1040,792
scene_gamescene: entered
GameScene: area board at 240,9,1040,792
Board: goal reached on move 1 of 12
BoardFlights: bonus flight through 0,0,1040,792 over the HUD
GameScene: hurry line on screen at 507,680,772,732
pass 1280 800
scene_gamescene: entered
GameScene: area board at 240,9,1040,792
GameScene: area mount_up at 5,4,148,796
GameScene: area mount_down at 1132,108,1275,796
scene_gamescene: counter diamonds part icon at 1055,13,1085,43 in panel 1055,10,1175,46
BoardFlights: bonus flight through 300,100,1040,792 over the HUD
Board: goal reached on move 1 of 12
BoardFlights: bonus flight through 0,0,1040,792 under the HUD
scene_gamescene: text hurry at 524,687,756,727 in control 345,687,935,727 size 32
GameScene: hurry line on screen at 507,680,772,732
fault 800 1280 scene_wheel#1: picture cmn_mount_ribbon at 195,298,605,360 lies over the wheel at 62,253,738,929
scene_wheel: entered
scene_wheel: area wheel at 62,253,738,929
scene_wheel: text rect_header at 271,309,529,349 in control 236,309,564,349 size 32
scene_wheel: text rect_header on shape cmn_mount_ribbon at 195,298,605,360
scene_wheel: button spin at 254,839,546,933
fault 800 1280 scene_wheel#1: button spin at 254,839,546,933 lies over the wheel at 62,253,738,929
scene_wheel: entered
scene_wheel: area wheel at 62,253,738,929
scene_wheel: text rect_header at 271,309,529,349 in control 236,309,564,349 size 32
scene_wheel: button spin at 254,839,546,933
pass 800 1280
MapScene: button 26 at 698,82,777,160
MapScene: button 41 at 23,82,102,160
MapScene: button 3 at 23,186,102,264
scene_levelend: entered
scene_levelend: counter diamonds part plus at 526,15,568,57 in panel 412,12,571,60
scene_levelend: counter lives part plus at 343,16,385,58 in panel 229,13,388,61
scene_wheel: entered
scene_wheel: area wheel at 189,380,611,802
scene_wheel: text rect_header at 271,309,529,349 in control 236,309,564,349 size 32
scene_wheel: text rect_header on shape cmn_mount_ribbon at 195,298,605,360
scene_wheel: button spin at 254,839,546,933
scene_gamescene: entered
GameScene: area board at -0,249,800,1032
scene_gamescene: text counter_diamonds at 466,193,517,221 in control 460,193,523,221 size 29
scene_gamescene: counter diamonds part digits at 466,193,517,221 in panel 412,183,571,231
# The comics' captions (800x1280): drawn into the page's picture, whose sides the tall window cuts,
# no caption is placed ("g ago, in the fern holl"); a caption from edge to edge; and the captions as
# the comics now draw them, fitted into the window with a margin.
fault 800 1280 comics#1: page 1 on screen without its caption placed
comics: entered
comics: page 1 on screen
fault 800 1280 comics#1: caption 2 at 0,354,800,405 is 0 px from the 800x1280 window's edge
comics: entered
comics: text caption2 at 0,354,800,405 in control 0,344,800,415 size 42
comics: page 2 on screen
pass 800 1280
comics: entered
comics: text caption1 at 48,354,752,405 in control 48,344,752,415 size 42
comics: page 1 on screen
comics: text caption2 at 170,352,630,407 in control 48,344,752,415 size 42
comics: page 2 on screen

# A timed level's clock (1280x800): the hand turned about the middle of "01:28", over the digits;
# and on its own dial above them.
fault 1280 800 the clock's dial at 36,40,117,145 lies over its digits
scene_gamescene: entered
GameScene: clock dial at 36,40,117,145
scene_gamescene: text rect_tp_text_moves at 36,83,117,102 in control 36,61,117,124 size 19 held
pass 1280 800
scene_gamescene: entered
GameScene: clock dial at 56,40,96,86
scene_gamescene: text rect_tp_text_moves at 41,102,111,118 in control 41,91,111,128 size 16 held
# The resource counters at 1024x768: "1500" diamonds fitted to their room beside a lives' "5" that
# fills its height; and both at the size the longer count fits.
fault 1024 768 mapscene#1: the lives read at 21 px, the diamonds at 13 px
mapscene: entered
mapscene: text counter_diamonds at 778,21,824,33 in control 778,17,824,37 size 13
mapscene: text counter_lives at 215,17,231,37 in control 200,17,246,37 size 21
pass 1024 768
mapscene: entered
mapscene: text counter_diamonds at 778,21,824,33 in control 778,17,824,37 size 13
mapscene: text counter_lives at 218,21,228,33 in control 200,17,246,37 size 13 held
# Level 10's intro at 1280x800: the score's "3000" wider than its star, over the moss's "20" drawn
# straight onto the board (each count in its icon's place, no backing); goals on backings that
# touch; and the goals as drawn now, each count on its own backing, the backings apart.
fault 1280 800 level #1: intro goal 1's count at 505,385,597,415 has no backing of its own
scene_gamescene: entered
scene_gamescene: text intro_goal1 at 505,385,597,415 in control 507,358,587,442 size 30
fault 1280 800 level #1: intro goal 1 at 516,358,590,462 is 1 px from intro goal 2
scene_gamescene: entered
GameScene: intro goal 1 at 516,358,590,462
GameScene: intro goal 2 at 591,358,676,462
pass 1280 800
scene_gamescene: entered
scene_gamescene: text intro_goal1 at 522,431,581,451 in control 522,426,581,456 size 19 held
scene_gamescene: text intro_goal2 at 625,431,655,451 in control 611,426,669,456 size 19 held
scene_gamescene: text intro_goal3 at 721,431,736,451 in control 699,426,758,456 size 19 held
GameScene: intro goal 1 at 516,358,587,462
GameScene: intro goal 2 at 604,358,676,462
GameScene: intro goal 3 at 693,358,764,462
# The alchemy board's countdowns at 800x1280: pills side by side 3 px apart over the lower third of
# both buttons, the right one on the panel's rim; at 1280x800 each over its button's foot and on
# the right rim; and the pills as drawn now, each in a band under its button inside the rim.
fault 800 1280 level #1: pill badge9 at 660,1200,788,1230 is -9 px inside the action panel's rim
scene_gamescene: entered
GameScene: button booster8 at 543,1124,647,1228
GameScene: button booster9 at 678,1124,782,1228
GameScene: panel actions at 521,1106,796,1276
GameScene: pill badge8 at 529,1200,657,1230
GameScene: pill badge9 at 660,1200,788,1230
fault 800 1280 level #1: pill badge8 at 529,1200,657,1230 is -28 px from button booster8
scene_gamescene: entered
GameScene: button booster8 at 543,1124,647,1228
GameScene: panel actions at 521,1106,796,1276
GameScene: pill badge8 at 529,1200,657,1230
fault 800 1280 level #1: pill badge8 at 546,1230,657,1261 is 3 px from pill badge9
scene_gamescene: entered
GameScene: panel actions at 521,1106,796,1276
GameScene: pill badge8 at 546,1230,657,1261
GameScene: pill badge9 at 660,1230,771,1261
fault 1280 800 level #1: pill badge9 at 1141,751,1271,781 is -8 px from button booster9
scene_gamescene: entered
GameScene: button booster8 at 1159,525,1249,629
GameScene: button booster9 at 1159,655,1249,759
GameScene: panel actions at 1132,509,1275,796
GameScene: pill badge8 at 1141,621,1271,651
GameScene: pill badge9 at 1141,751,1271,781
pass 1280 800
scene_gamescene: entered
GameScene: button booster8 at 1166,526,1242,614
GameScene: button booster9 at 1166,656,1242,744
GameScene: panel actions at 1132,509,1275,796
GameScene: pill badge8 at 1149,619,1259,649
GameScene: pill badge9 at 1149,749,1259,779
scene_gamescene: text badge8 at 1156,627,1251,641 in control 1149,619,1259,649 size 14 held

# Level 1's first tutorial step (1280x800, boosters unlocked): its panel over the third and fourth
# boosters; and placed clear of every HUD control now.
fault 1280 800 level #1: the tutorial's text panel at 883,486,1216,574 covers button booster5 at 1159,395,1249,499
scene_gamescene: entered
GameScene: button pause at 1190,15,1253,88
GameScene: button booster3 at 1159,134,1249,239
GameScene: button booster4 at 1159,265,1249,369
GameScene: button booster5 at 1159,395,1249,499
GameScene: button booster6 at 1159,525,1249,629
GameScene: button booster7 at 1159,655,1249,759
tutorial: text panel at 883,486,1216,574 in control 870,482,1229,578 size 23 held
fault 1280 800 level #1: the tutorial's panel at 836,462,1263,598 covers button booster6 at 1159,525,1249,629
scene_gamescene: entered
GameScene: button booster5 at 1159,395,1249,499
GameScene: button booster6 at 1159,525,1249,629
tutorial: panel at 836,462,1263,598
tutorial: text panel at 883,486,1216,574 in control 870,482,1229,578 size 23 held
pass 1280 800
scene_gamescene: entered
GameScene: button pause at 1190,15,1253,88
GameScene: button booster3 at 1159,134,1249,239
GameScene: button booster4 at 1159,265,1249,369
GameScene: button booster5 at 1159,395,1249,499
GameScene: button booster6 at 1159,525,1249,629
GameScene: button booster7 at 1159,655,1249,759
scene_gamescene: counter diamonds part digits at 1094,16,1135,40 in panel 1055,10,1175,46
tutorial: panel at 724,462,1151,598
tutorial: text panel at 771,486,1104,574 in control 758,482,1117,578 size 23 held

# The second alchemy level's tutorial at 800x1280: its panel over the top of the goal column, the
# "Stone" goal's name half behind it; and placed now, above the pause button and the boosters.
fault 800 1280 level #1: the tutorial's panel at 187,40,613,176 covers panel goal_column at 140,2,796,172
scene_gamescene: entered
GameScene: button pause at 15,1119,88,1191
GameScene: button booster8 at 543,1121,647,1225
GameScene: button booster9 at 678,1121,782,1225
scene_gamescene: counter diamonds part icon at 412,187,452,227 in panel 412,183,571,231
scene_gamescene: counter diamonds part digits at 478,193,503,221 in panel 412,183,571,231
GameScene: panel actions at 521,1106,796,1276
GameScene: panel goal_column at 140,2,796,172
tutorial: text box at 400,108, character at 400,640, 10 targets
tutorial: panel at 187,40,613,176
tutorial: text panel at 244,60,556,156 in control 220,60,580,156 size 20
pass 800 1280
scene_gamescene: entered
GameScene: button pause at 15,1119,88,1191
GameScene: button booster8 at 543,1121,647,1225
GameScene: button booster9 at 678,1121,782,1225
scene_gamescene: counter diamonds part icon at 412,187,452,227 in panel 412,183,571,231
scene_gamescene: counter diamonds part digits at 478,193,503,221 in panel 412,183,571,231
GameScene: panel actions at 521,1106,796,1276
GameScene: panel goal_column at 140,2,796,172
tutorial: text box at 400,1036, character at 400,640, 6 targets
tutorial: panel at 187,968,613,1104
tutorial: text panel at 244,988,556,1084 in control 220,988,580,1084 size 20

# The booster pack's close button 1 px under the diamonds counter (1024x768; the counter's plus on
# it), and at full screen (1280x1024) the counter 3 px from the title's ribbon; as placed now,
# below the counter.
fault 1024 768 boosterinfo #1: button close at 788,45,855,112 is 1 px from counter diamonds at 743,10,858,44
scene_boosterinfo: entered
BoosterInfoScene: button close at 788,45 855,112
scene_boosterinfo: counter diamonds part plus at 826,12,856,42 in panel 743,10,858,44
scene_boosterinfo: resource button diamonds at 743,10 858,44
scene_boosterinfo: resource counter diamonds at 743,10 858,44
scene_boosterinfo: text rect_header at 362,23,662,61 in control 362,19,662,65 size 30
scene_boosterinfo: text rect_header on shape cmn_mount_ribbon at 315,15,709,75
fault 1280 1024 boosterinfo #1: counter diamonds at 906,13,1059,59 is 3 px from title ribbon cmn_mount_ribbon at 377,21,903,101
scene_boosterinfo: entered
BoosterInfoScene: button close at 1008,60 1097,149
scene_boosterinfo: counter diamonds part plus at 1016,16,1056,56 in panel 906,13,1059,59
scene_boosterinfo: resource counter diamonds at 906,13 1059,59
scene_boosterinfo: text rect_header at 534,35,746,87 in control 430,35,850,87 size 50
scene_boosterinfo: text rect_header on shape cmn_mount_ribbon at 377,21,903,101
pass 1024 768
scene_boosterinfo: entered
BoosterInfoScene: button close at 770,94 832,156
scene_boosterinfo: counter diamonds part plus at 826,12,856,42 in panel 743,10,858,44
scene_boosterinfo: resource button diamonds at 743,10 858,44
scene_boosterinfo: resource counter diamonds at 743,10 858,44
scene_boosterinfo: text rect_header at 448,70,576,100 in control 380,68,644,103 size 30 held
scene_boosterinfo: text rect_header on shape cmn_mount_ribbon at 328,66,696,122
# The bar's button on its own counter is no crowding; two scenes' controls are not compared, nor two
# visits of one scene.
pass 1024 768
mapscene: entered
mapscene: resource button diamonds at 743,10 858,44
mapscene: resource counter diamonds at 743,10 858,44
mapscene: counter diamonds part plus at 826,12,856,42 in panel 743,10,858,44
MapScene: button 26 at 700,50,760,110
scene_boosterinfo: entered
BoosterInfoScene: button close at 788,45 855,112
scene_boosterinfo: text rect_header at 448,70,576,100 in control 380,68,644,103 size 30 held
scene_boosterinfo: entered
scene_boosterinfo: resource counter diamonds at 743,10 858,44
# Buttons on a pop-up's bottom rim (1280x800): the lives pop-up's "Ask friends", the survey's
# button and the special offer's reached past the panel's face onto its frame; the booster pack's
# left price diamond crossed the face's left edge. As drawn now, all stand inside the face; the
# close button on the panel's corner and the counters above the panel are no fault.
fault 1280 800 refilllives #1: button ask at 473,562,807,667 crosses its panel's rim (face 359,126,921,653)
scene_refilllives: entered
scene_refilllives: panel mount at 359,126,921,653
scene_refilllives: button close at 882,92,940,150
scene_refilllives: button refill at 473,438,807,542
scene_refilllives: button ask at 473,562,807,667
fault 1280 800 rate #1: button action at 525,589,755,661 crosses its panel's rim (face 359,126,921,653)
scene_rate: entered
scene_rate: panel mount at 359,126,921,653
scene_rate: button close at 882,92,940,150
scene_rate: button action at 525,589,755,661
fault 1280 800 specialoffer #1: button buy at 504,588,775,677 crosses its panel's rim (face 359,126,921,653)
scene_specialoffer: entered
SpecialOfferScene: button close at 881,91,940,150
SpecialOfferScene: button buy at 504,588,775,677
scene_specialoffer: panel mount at 359,126,921,653
fault 1280 800 boosterinfo #1: piece diamond1 at 309,569,350,609 crosses its panel's rim (face 328,136,952,722)
scene_boosterinfo: entered
scene_boosterinfo: panel mount at 328,136,952,722
BoosterInfoScene: button close at 911,101 970,160
BoosterInfoScene: button buy1 at 352,551 606,627
BoosterInfoScene: button buy2 at 676,551 930,627
BoosterInfoScene: piece diamond1 at 309,569 350,609
BoosterInfoScene: piece diamond2 at 633,569 674,609
# A button touching the face's edge from inside stands on the rim too.
fault 1280 800 refilllives #1: button ask at 473,526,807,651 is 2 px inside its panel's rim
scene_refilllives: entered
scene_refilllives: panel mount at 359,126,921,653
scene_refilllives: button ask at 473,526,807,651
pass 1280 800
scene_refilllives: entered
scene_refilllives: panel mount at 359,126,921,653
scene_refilllives: button close at 882,92,940,150
scene_refilllives: button refill at 473,417,807,510
scene_refilllives: button ask at 473,526,807,620
scene_refilllives: text rect_button_refill_text at 485,443,612,484 in control 485,435,612,492 size 40
scene_rate: entered
scene_rate: panel mount at 359,126,921,653
scene_rate: button close at 882,92,940,150
scene_rate: button action at 525,557,755,630
scene_specialoffer: entered
SpecialOfferScene: button close at 881,91,940,150
SpecialOfferScene: button buy at 504,531,775,619
scene_specialoffer: panel mount at 359,126,921,653
scene_boosterinfo: entered
scene_boosterinfo: panel mount at 328,136,952,722
BoosterInfoScene: button close at 911,101 970,160
BoosterInfoScene: button buy1 at 393,551 624,627
BoosterInfoScene: button buy2 at 705,551 936,627
BoosterInfoScene: piece diamond1 at 346,569 387,609
BoosterInfoScene: piece diamond2 at 659,569 699,609

# The players' strip beside the booster choice stood against the window's edge on its long side
# (its picture a few pixels in), 25 px from the edges at its ends (1280x800, and along the bottom of
# the tall 800x1280). Moved in as far as its ends, it passes; a strip past the window fails.
fault 1280 800 selectbooster #1: strip players at 1124,25,1280,775 is 0 px from the window's edge along it, 25 px at its ends
scene_selectbooster: entered
scene_selectbooster: strip players at 1124,25,1280,775
fault 800 1280 selectbooster #1: strip players at 25,1124,775,1280 is 0 px from the window's edge along it, 25 px at its ends
scene_selectbooster: entered
scene_selectbooster: strip players at 25,1124,775,1280
fault 1280 800 levelend #1: strip players at 1130,25,1290,775 leaves the 1280x800 window
scene_levelend: entered
scene_levelend: strip players at 1130,25,1290,775
pass 1280 800
scene_selectbooster: entered
scene_selectbooster: strip players at 1099,25,1255,775
scene_selectbooster: text friend_name.0 at 1157,134,1197,156 in control 1109,134,1245,156 size 21
pass 800 1280
scene_selectbooster: entered
scene_selectbooster: strip players at 25,1099,775,1255
scene_selectbooster: text friend_name.0 at 107,1173,167,1205 in control 93,1173,181,1205 size 32

# The map's avatars above their mounts (1280x800): the player's marker on level 2 over its star and
# the mount of level 3 above it, a friend's over level 1's stars. Beside their mounts they pass.
fault 1280 800 map #1: avatar me's ring at 863,335,959,431 lies over the stars of level002 at 858,391,964,430
mapscene: entered
MapScene: mount level001 at 671,579,784,692 open
MapScene: stars level001 at 675,555,781,595
MapScene: mount level002 at 855,415,968,528 open
MapScene: stars level002 at 858,391,964,430
MapScene: mount level003 at 854,250,967,364 open
MapScene: avatar friend1 ring at 680,500,776,596
MapScene: avatar me ring at 863,335,959,431
fault 1280 800 map #1: avatar friend1's ring at 680,500,776,596 lies over the stars of level001 at 675,555,781,595
mapscene: entered
MapScene: stars level001 at 675,555,781,595
MapScene: avatar friend1 ring at 680,500,776,596
fault 1280 800 map #1: avatar me's ring at 863,291,959,387 lies over the mount of level003 at 854,250,967,364
mapscene: entered
MapScene: mount level002 at 855,415,968,528 open
MapScene: stars level002 at 858,391,964,430
MapScene: mount level003 at 854,250,967,364 open
MapScene: avatar me ring at 863,291,959,387
# The first place an avatar logged (before it stood) does not count: the last one does.
pass 1280 800
mapscene: entered
MapScene: mount level001 at 671,579,784,692 open
MapScene: stars level001 at 675,555,781,595
MapScene: mount level002 at 855,415,968,528 open
MapScene: stars level002 at 858,391,964,430
MapScene: mount level003 at 854,250,967,364 open
MapScene: avatar friend1 ring at 680,500,776,596
MapScene: avatar me ring at 863,335,959,431
MapScene: avatar friend1 ring at 571,588,667,684
MapScene: avatar me ring at 755,423,851,519
mapscene: text rect_level_number.level001 at 717,624,739,653 in control 695,617,760,660 size 29 held

# Close buttons of three sizes at 1280x800: the shop's 49 px, the booster pack's 65, the others
# 58. At one size they pass.
fault 1280 800 boosterinfo: its close button is 65x65 px, most pop-ups' 58x58
scene_refilllives: entered
scene_refilllives: button close at 882,92,940,150
scene_rate: entered
scene_rate: button close at 882,92,940,150
SpecialOfferScene: button close at 881,91,940,150
scene_boosterinfo: entered
BoosterInfoScene: button close at 908,98 973,163
scene_shop: entered
AddMoneyScene: button close at 876,96 925,145
fault 1280 800 shop: its close button is 49x49 px, most pop-ups' 58x58
scene_refilllives: entered
scene_refilllives: button close at 882,92,940,150
scene_rate: entered
scene_rate: button close at 882,92,940,150
scene_shop: entered
AddMoneyScene: button close at 876,96 925,145
pass 1280 800
scene_refilllives: entered
scene_refilllives: button close at 882,92,940,150
scene_boosterinfo: entered
BoosterInfoScene: button close at 911,101 970,160
scene_shop: entered
AddMoneyScene: button close at 872,92 930,150
scene_refilllives: text rect_button_refill_text at 485,443,612,484 in control 485,435,612,492 size 40
# The alchemy boosters' countdowns in a tall window (800x1280) with the log's button beside them:
# both pills pushed 22 px right of their buttons' middles, off the panel's left end; in the wide
# window (1280x800) each centred under its button; and the tall row as it is placed now, its
# buttons making way.
fault 800 1280 level #1: pill badge8 at 417,1231,546,1261 stands +22.5 px off the middle of its button booster8
scene_gamescene: entered
GameScene: button alchemy_log at 671,1121,775,1225
GameScene: button booster8 at 407,1121,511,1225
GameScene: button booster9 at 543,1121,647,1225
GameScene: panel actions at 383,1106,796,1276
GameScene: pill badge8 at 417,1231,546,1261
GameScene: pill badge9 at 552,1231,682,1261
pass 1280 800
scene_gamescene: entered
GameScene: button alchemy_log at 1163,679,1245,775
GameScene: button booster8 at 1169,407,1238,488
GameScene: button booster9 at 1169,547,1238,628
GameScene: panel actions at 1132,379,1275,796
GameScene: pill badge8 at 1149,502,1259,532
GameScene: pill badge9 at 1149,642,1259,672
scene_gamescene: text badge8 at 1156,510,1251,524 in control 1149,502,1259,532 size 14 held
pass 800 1280
scene_gamescene: entered
GameScene: button alchemy_log at 666,1121,770,1225
GameScene: button booster8 at 426,1121,530,1225
GameScene: button booster9 at 554,1121,658,1225
GameScene: panel actions at 383,1106,796,1276
GameScene: pill badge8 at 417,1231,539,1261
GameScene: pill badge9 at 545,1231,667,1261
scene_gamescene: text badge8 at 425,1238,531,1254 in control 417,1231,539,1261 size 16 held
# The alchemy log's title brown on its panel, without a ribbon, at 46 px in a tall window (800x1280)
# where the pop-ups' titles read at 31; and on the pop-ups' ribbon at their size now.
fault 800 1280 scene_alchemylog: its title reads at 46 px, above the pop-ups' title size of 31 px
scene_alchemylog: entered
scene_alchemylog: text rect_header at 233,355,567,412 in control 192,355,608,412 size 46
pass 800 1280
scene_alchemylog: entered
scene_alchemylog: text rect_header at 288,309,512,348 in control 236,309,564,349 size 31 held
scene_alchemylog: text rect_header on shape cmn_mount_ribbon at 195,298,605,360
scene_alchemylog: text rect_empty at 156,577,644,694 in control 156,563,644,709 size 24
# The diamonds counter at 1024x768 squeezed under the pause button onto the boosters' column: over
# 20 px of its top rim, 5 px from the pause button and from the shuffle button (whose ring a
# tutorial lights touched it). Then the column starting under the counter, its buttons shrunk.
fault 1024 768 level #1: counter diamonds at 893,89,1009,124 lies on the booster column's rim
scene_gamescene: entered
scene_gamescene: text goal1 at 56,578,90,600 in control 48,559,99,619 size 22 held
GameScene: button pause at 938,14,998,84
GameScene: button booster3 at 908,129,994,229
GameScene: area mount_down at 882,104,1020,764
scene_gamescene: counter diamonds part icon at 893,92,922,121 in panel 893,89,1009,124
fault 1024 768 level #1: counter diamonds at 893,89,1009,124 is 5 px from booster3 at 908,129,994,229: less than 7 px apart
scene_gamescene: entered
scene_gamescene: text goal1 at 56,578,90,600 in control 48,559,99,619 size 22 held
GameScene: button pause at 938,14,998,84
GameScene: button booster3 at 908,129,994,229
scene_gamescene: counter diamonds part icon at 893,92,922,121 in panel 893,89,1009,124
fault 1024 768 level #1: counter diamonds at 893,89,1009,124 overlaps tutorial light at 900,121,1002,237
scene_gamescene: entered
scene_gamescene: text goal1 at 56,578,90,600 in control 48,559,99,619 size 22 held
GameScene: tutorial light at 900,121,1002,237
scene_gamescene: counter diamonds part icon at 893,92,922,121 in panel 893,89,1009,124
pass 1024 768
scene_gamescene: entered
scene_gamescene: text goal1 at 56,578,90,600 in control 48,559,99,619 size 22 held
GameScene: button pause at 938,14,998,84
GameScene: button booster3 at 911,170,991,264
GameScene: button booster4 at 911,287,991,381
GameScene: area mount_down at 886,147,1015,764
GameScene: tutorial light at 904,163,998,271
scene_gamescene: counter diamonds part icon at 893,106,922,135 in panel 893,104,1009,138
# A counter on the column's face, inside its rim, is on it, not over its rim.
pass 1024 768
scene_gamescene: entered
scene_gamescene: text goal1 at 56,578,90,600 in control 48,559,99,619 size 22 held
GameScene: area mount_down at 882,104,1020,764
scene_gamescene: counter diamonds part icon at 895,132,924,161 in panel 895,130,1007,165

# Level 1's first tutorial panel standing at the right (1280x800): 19 px over the boosters'
# column's frame. Then placed clear of it.
fault 1280 800 level #1: the tutorial's panel at 724,462,1151,598 lies over the booster column at 1132,108,1275,796
scene_gamescene: entered
GameScene: area mount_down at 1132,108,1275,796
GameScene: button booster5 at 1159,395,1249,499
tutorial: panel at 724,462,1151,598
tutorial: text panel at 758,506,1117,554 in control 758,482,1117,578 size 19 held
pass 1280 800
scene_gamescene: entered
GameScene: area mount_down at 1132,108,1275,796
GameScene: button booster5 at 1159,395,1249,499
tutorial: panel at 692,462,1119,598
tutorial: text panel at 726,506,1085,554 in control 726,482,1085,578 size 19 held
# The alchemy board's panel of actions keeps its own rules.
pass 1280 800
scene_gamescene: entered
GameScene: area mount_down at 1132,508,1275,796
GameScene: alchemy waiting, task 1, moves used 0: water@355,229 fire@513,604
tutorial: panel at 724,462,1151,598
tutorial: text panel at 758,506,1117,554 in control 758,482,1117,578 size 19 held

# Level 10's goals (1280x800): the score's "3000" shrunk alone beside the moss's "45" held at its
# size, in the HUD and in the intro. Then both counts at one size.
fault 1280 800 scene_gamescene: the counts of one goal panel read at different sizes: goal1 18 px, goal2 23 px
scene_gamescene: entered
scene_gamescene: text goal1 at 18,605,72,622 in control 18,582,72,645 size 18
scene_gamescene: text goal2 at 90,602,126,625 in control 81,582,134,645 size 23 held
fault 1280 800 scene_gamescene: the counts of one goal panel read at different sizes: intro_goal1 19 px, intro_goal2 30 px
scene_gamescene: entered
scene_gamescene: text intro_goal1 at 567,431,625,451 in control 567,426,625,456 size 19
scene_gamescene: text intro_goal2 at 661,426,707,456 in control 655,426,713,456 size 30
pass 1280 800
scene_gamescene: entered
GameScene: intro goal 1 at 560,358,632,462
GameScene: intro goal 2 at 648,358,720,462
scene_gamescene: text intro_goal1 at 567,431,625,451 in control 567,426,625,456 size 19 held
scene_gamescene: text intro_goal2 at 669,431,700,451 in control 655,426,713,456 size 19 held
scene_gamescene: text goal1 at 18,624,72,642 in control 18,621,72,645 size 18 held
scene_gamescene: text goal2 at 94,624,121,642 in control 81,621,134,645 size 18 held
# The alchemy board's goals are names, each fitted alone, in the intro and in the HUD (1024x768).
pass 1024 768
scene_gamescene: entered
scene_gamescene: text intro_goal1 at 442,416,498,431 in control 442,409,498,438 size 15
scene_gamescene: text intro_goal2 at 526,412,582,435 in control 526,409,582,438 size 22
GameScene: intro goal 1 at 435,344,504,444
GameScene: intro goal 2 at 520,344,589,444
scene_gamescene: text goal1 at 37,205,109,224 in control 15,205,131,224 size 19
scene_gamescene: text goal2 at 50,299,97,318 in control 15,299,131,318 size 19
GameScene: alchemy waiting, task 1, moves used 0: water@355,229 fire@513,604

# The first launch's comics at 800x1280: each caption fitted alone, at 42, 55 and 52 px.
fault 800 1280 comics#1: the captions of one comic read at different sizes: caption 1 42 px, caption 2 55 px, caption 3 52 px
comics: entered
comics: text caption1 at 48,354,752,405 in control 48,344,752,415 size 42
comics: text caption2 at 48,346,752,414 in control 48,344,752,415 size 55
comics: text caption3 at 48,347,752,412 in control 48,344,752,415 size 52
pass 800 1280
comics: entered
comics: text caption1 at 48,354,752,405 in control 48,344,752,415 size 42
comics: text caption2 at 134,354,666,405 in control 48,344,752,415 size 42 held
comics: text caption3 at 119,354,681,405 in control 48,344,752,415 size 42 held
CASES
import contextlib, io, os, re, runpy, sys

check = sys.argv[1]
status, cases, case = 0, [], None
for line in os.fdopen(3).read().splitlines():
    head = re.match(r"^(fault|pass) ([0-9]+) ([0-9]+)(?: (.*))?$", line)
    if head:
        case = [head.group(1), head.group(2), head.group(3), head.group(4) or "", ""]
        cases.append(case)
    elif re.match(r"^[^ #]+: ", line) and case:
        case[4] += line + "\n"
    elif line and not line.startswith("#"):
        print(f"not a case, a log line or a note: {line}")
        status = 1

for n, (kind, w, h, message, log) in enumerate(cases, 1):
    if not log or (kind == "fault" and not message):
        print(f"case {n} ({kind} {w} {h}) lacks its log or message")
        status = 1
        continue
    out, code = io.StringIO(), 0
    sys.argv, sys.stdin = [check, w, h], io.StringIO(log)
    with contextlib.redirect_stdout(out):
        try:
            runpy.run_path(check, run_name="__main__")
        except SystemExit as e:
            code = e.code if isinstance(e.code, int) else (0 if e.code is None else 1)
    out = out.getvalue()
    if code == 0 and kind != "pass":
        print(f"case {n} passed, but should fail with: {message}\n{out}")
        status = 1
    elif code != 0 and kind == "pass":
        print(f"case {n} failed:\n{out}")
        status = 1
    elif code != 0 and message not in out:
        print(f"case {n} failed without: {message}\n{out}")
        status = 1

if status == 0:
    print(f"layout check faults ok ({len(cases)} cases)")
sys.exit(status)
DRIVER
