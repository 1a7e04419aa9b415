#pragma once
// Who plays a run by itself: the automatic player (quick phases, the ranked chains whole), or a
// player that plays like a person (PersonPlayField).
enum class AutoPlayer { Automatic, Person };
