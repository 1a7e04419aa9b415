#pragma once
// Partner offer cards. A partner portal answers with a JSON document of offers (id, name,
// validity window, activations); the host keeps one record per id and hands events on to the
// portal's listener. No portal is attached in this game and nothing hands the host a document,
// so the list stays empty; the game part grants the rewards when a document arrives.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Types.h"

struct RVCardsOffer {
  int32_t offerId = 0;
  WString name;
  int32_t startTime = 0;
  int32_t endTime = 0;
  float timeToActivate = 0.0f;
  int32_t activations = 0;  // length of the "activations" array
  bool show = true;
};

// The portal's side. The host calls only these two.
class RVCardsListener {
 public:
  virtual ~RVCardsListener() = default;
  virtual void OnOffersParsed() = 0;
  virtual void OnPortalEvent(int32_t code) = 0;
};

class RVCardsHost {
 public:
  // The document is peer data: this many offers at most are kept.
  static constexpr size_t kMaxOffers = 1000;

  std::unique_ptr<RVCardsListener> listener;  // none in this game
  std::vector<RVCardsOffer> offers;           // first-seen order, one per id
  bool isRVUser = false;

  virtual ~RVCardsHost() = default;
  // Reads the document into `offers` (a malformed one changes nothing), then tells the listener.
  virtual void ParseOffers(const std::string& text);
  virtual void OnPortalEvent(int32_t code);
  virtual void OnOfferActivated(const std::string& offerId);

  RVCardsOffer* FindOffer(int32_t offerId);
};
