#pragma once
// Recency, frequency and monetary record: program starts, playing days and payments over the
// last 180 days, kept in "rfm.txt" (tagged text, scrambled). Others read the payer flag and the
// payment count. Nothing in the game appends a payment; the list is read, cleaned and written.
#include <cstdint>
#include <string>
#include <vector>

class RFMHost {
 public:
  struct Activation {
    int64_t time = 0;  // seconds since 1970
  };
  struct Payment {
    int64_t time = 0;
    float value = 0;
  };

  static constexpr const char* RFMFileName = "rfm.txt";
  static constexpr int64_t kWindowSeconds = 15552000;  // 180 days
  static constexpr int64_t kSameActivationSeconds = 60;

  int32_t PlayingDay = 0;
  std::vector<Activation> Activations;
  std::vector<Payment> Payments;

  // The session start's activation (before the record is loaded).
  void AddActivation(int64_t time) { Activations.push_back({time}); }

  // Reads the file after the activations already added, cleans, counts the day and saves.
  void Load();
  // Cleans and writes the file. Skipped before Load ran, so a run that quits early never
  // replaces the stored record with its one activation.
  void Save();
  void UpdatePlayingDays();
  void SortAndDedupe();
  void DropOld(int64_t now);

  // The file text and its reading, apart from the store.
  std::string BuildText() const;
  void LoadText(const std::string& text);

  bool IsPayer() const { return !Payments.empty(); }
  int32_t PaymentCount() const { return (int32_t)Payments.size(); }
  bool IsLoaded() const { return loaded_; }

 private:
  bool loaded_ = false;
};
extern RFMHost rfmHost;
